// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/sources/FollowedSources.h"

#include "core/settings/SettingsKeys.h"
#include "services/sources/BrowserSourceWatcher.h"
#include "services/sources/SourceLibraryController.h"
#include "services/sources/WatchedFoldersService.h"

namespace qm {

FollowedSources::FollowedSources(SourceLibraryController& library, WatchedFoldersService& watchedFolders,
                                 BrowserSourceWatcher& browserWatcher, TranscriptionControl& transcription,
                                 std::function<bool()> transcriptionReady, const UserDefaults& defaults)
    : m_library(library), m_watchedFolders(watchedFolders), m_browserWatcher(browserWatcher),
      m_transcription(transcription),
      m_ready(std::move(transcriptionReady)), m_defaults(defaults)
{
    connect(&m_watchedFolders, &WatchedFoldersService::changed, this, &SourcesControl::changed);
}

SourcesControl::State FollowedSources::state() const
{
    return {m_watchedFolders.isWatching(), m_watchedFolders.lastActivity()};
}

void FollowedSources::attachLibrary()
{
    m_library.attach(m_transcription, m_ready);
}

void FollowedSources::setWatchedFolderReporting(WatchedFoldersService::Reporting reporting)
{
    m_reporting = std::move(reporting);
}

void FollowedSources::attachWatchedFolders()
{
    m_watchedFolders.attach(m_transcription, m_reporting);
}

void FollowedSources::startWatchedFolder(const QString& folderPath)
{
    m_watchedFolders.start(folderPath);
}

void FollowedSources::stopWatchedFolder()
{
    m_watchedFolders.stop();
}

void FollowedSources::startWatchedFolderIfConfigured()
{
    const QString folder = SettingsKeys::watchedFolderPath.read(m_defaults);
    if (SettingsKeys::watchedFolderEnabled.read(m_defaults) && !folder.isEmpty())
        m_watchedFolders.start(folder);
}

void FollowedSources::startBrowserWatcher()
{
    m_browserWatcher.start();
}

} // namespace qm
