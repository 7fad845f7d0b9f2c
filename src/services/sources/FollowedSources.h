// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/SourcesControl.h"

#include <functional>
#include <mutex>

namespace qm {

class SourceLibraryController;
class TranscriptionControl;
class WatchedFoldersService;

// The start-up steps' way to the followed sources: the tracked-sources
// library and the watched folder are handed the transcription service here.
// The browser watcher is not part of this build yet; its first call logs so
// once. Main thread.
class FollowedSources final : public SourcesControl {
public:
    FollowedSources(SourceLibraryController& library, WatchedFoldersService& watchedFolders,
                    TranscriptionControl& transcription, std::function<bool()> transcriptionReady);

    void attachLibrary() override;
    void attachWatchedFolders() override;
    void startWatchedFolder(const QString& folderPath) override;
    void startBrowserWatcher() override;

private:
    SourceLibraryController& m_library;
    WatchedFoldersService& m_watchedFolders;
    TranscriptionControl& m_transcription;
    std::function<bool()> m_ready;
    std::once_flag m_browserNoted;
};

} // namespace qm
