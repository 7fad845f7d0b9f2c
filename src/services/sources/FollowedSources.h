// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/SourcesControl.h"
#include "services/sources/WatchedFoldersService.h"

#include <functional>

namespace qm {

class BrowserSourceWatcher;
class SourceLibraryController;
class TranscriptionControl;
class UserDefaults;

// The start-up steps' and the settings' way to the followed sources: the
// tracked-sources library and the watched folder are handed the transcription
// service here, the watched folder is started and stopped, and the browser
// watcher is started. The watched folder's settings are read from `defaults`.
// Main thread.
class FollowedSources final : public SourcesControl {
public:
    FollowedSources(SourceLibraryController& library, WatchedFoldersService& watchedFolders,
                    BrowserSourceWatcher& browserWatcher, TranscriptionControl& transcription,
                    std::function<bool()> transcriptionReady, const UserDefaults& defaults);
    // How the watched folder reports its files to product health.
    void setWatchedFolderReporting(WatchedFoldersService::Reporting reporting);

    State state() const override;
    void attachLibrary() override;
    void attachWatchedFolders() override;
    void startWatchedFolder(const QString& folderPath) override;
    void stopWatchedFolder() override;
    void startWatchedFolderIfConfigured() override;
    void startBrowserWatcher() override;
    void stopBrowserWatcher() override;
    QList<SourceRow> sourceRows() const override;
    std::optional<QString> activeSourceId() const override;
    void setActiveSource(const std::optional<QString>& id) override;
    bool addSource(const QString& link) override;
    void removeSource(const QString& id) override;
    void retrySource(const QString& id) override;

private:
    SourceLibraryController& m_library;
    WatchedFoldersService& m_watchedFolders;
    BrowserSourceWatcher& m_browserWatcher;
    TranscriptionControl& m_transcription;
    std::function<bool()> m_ready;
    const UserDefaults& m_defaults;
    WatchedFoldersService::Reporting m_reporting;
};

} // namespace qm
