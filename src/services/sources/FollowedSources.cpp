// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/sources/FollowedSources.h"

#include "core/settings/SettingsKeys.h"
#include "services/sources/BrowserSourceWatcher.h"
#include "services/sources/SourceLibraryController.h"
#include "services/sources/WatchedFoldersService.h"

namespace qm {

// Passes the sources role's calls on to the source library, the watched folders and the browser
// watcher, and translates between the role's text ids and the library's QUuid ones. The services
// and the defaults are held by reference, so they must outlive this object. Changes travel back as
// signals: the watched folders' change is passed on as changed, the library's as sourcesChanged.
// attachWatchedFolders hands over the reporting as it stands at that moment, so
// setWatchedFolderReporting belongs before it.
FollowedSources::FollowedSources(SourceLibraryController& library, WatchedFoldersService& watchedFolders,
                                 BrowserSourceWatcher& browserWatcher, TranscriptionControl& transcription,
                                 std::function<bool()> transcriptionReady, const UserDefaults& defaults)
    : m_library(library), m_watchedFolders(watchedFolders), m_browserWatcher(browserWatcher),
      m_transcription(transcription),
      m_ready(std::move(transcriptionReady)), m_defaults(defaults)
{
    connect(&m_watchedFolders, &WatchedFoldersService::changed, this, &SourcesControl::changed);
    connect(&m_library, &SourceLibraryController::changed, this, &SourcesControl::sourcesChanged);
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
    // Both settings must agree: a path that is stored while the switch is off starts nothing, and
    // neither does the switch with an empty path.
    if (SettingsKeys::watchedFolderEnabled.read(m_defaults) && !folder.isEmpty())
        m_watchedFolders.start(folder);
}

void FollowedSources::startBrowserWatcher()
{
    m_browserWatcher.start();
}

void FollowedSources::stopBrowserWatcher()
{
    m_browserWatcher.stop();
}

QList<SourcesControl::SourceRow> FollowedSources::sourceRows() const
{
    QList<SourceRow> rows;
    // The status is cast by its number, so the library's enum and SourceRow::Status must keep
    // matching values; a value added to one has to be added to the other at the same place.
    for (const TrackedSource& source : m_library.sources())
        rows.append({source.id.toString(QUuid::WithoutBraces), source.title, source.sourceLabel,
                     static_cast<SourceRow::Status>(source.status), source.lastError, source.transcript.size()});
    return rows;
}

std::optional<QString> FollowedSources::activeSourceId() const
{
    if (const std::optional<TrackedSource>& active = m_library.activeSource())
        return active->id.toString(QUuid::WithoutBraces);
    return std::nullopt;
}

void FollowedSources::setActiveSource(const std::optional<QString>& id)
{
    if (!id) {
        m_library.setActiveSource(std::nullopt);
        return;
    }
    // QUuid reads the id without braces, the form sourceRows gives out. An id that no source has
    // leaves the active source as it was; clearing it takes nullopt.
    const QUuid wanted(*id);
    for (const TrackedSource& source : m_library.sources()) {
        if (source.id == wanted) {
            m_library.setActiveSource(source);
            return;
        }
    }
}

bool FollowedSources::addSource(const QString& link)
{
    return m_library.add(link).has_value();
}

void FollowedSources::removeSource(const QString& id)
{
    m_library.remove(QUuid(id));
}

void FollowedSources::retrySource(const QString& id)
{
    m_library.retry(QUuid(id));
}

} // namespace qm
