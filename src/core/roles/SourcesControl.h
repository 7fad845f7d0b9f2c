// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace qm {

// Tracked sources: the source library, the watched folder and the browser
// watcher, as the start-up steps and the settings reach them. `changed`
// follows every change of the watched folder's state. Main thread only.
class SourcesControl : public QObject, public FeatureRole {
    Q_OBJECT

public:
    // What the watched-folder service publishes.
    struct State {
        // On while a folder is being watched.
        bool isWatching = false;
        // The service's last event as one line ("Watching <name>", "Can't
        // open folder: <path>", "Transcribing <file>…"); empty at start.
        QString lastActivity;
    };

    // One tracked link of the source library, as the settings list it.
    struct SourceRow {
        enum class Status { pending, fetching, transcribing, ready, failed };
        QString id;
        QString title;
        // Where it comes from ("YouTube", "Podcast", ...).
        QString label;
        Status status = Status::pending;
        std::optional<QString> lastError;
        qsizetype transcriptLength = 0;
    };

    using QObject::QObject;

    virtual State state() const = 0;
    // Hand the source library and the watched-folders service the application's
    // transcription service.
    virtual void attachLibrary() = 0;
    virtual void attachWatchedFolders() = 0;
    // Starts watching `folderPath`.
    virtual void startWatchedFolder(const QString& folderPath) = 0;
    // Stops watching; the last activity stays as it was.
    virtual void stopWatchedFolder() = 0;
    // Starts watching "watched.folderPath" when "watched.enabled" is on and
    // the path is not empty; otherwise does nothing.
    virtual void startWatchedFolderIfConfigured() = 0;
    virtual void startBrowserWatcher() = 0;
    virtual void stopBrowserWatcher() {}

    // The source library, newest first; `sourcesChanged` follows it. Without
    // a library there are no sources and every link is refused.
    virtual QList<SourceRow> sourceRows() const { return {}; }
    virtual std::optional<QString> activeSourceId() const { return std::nullopt; }
    virtual void setActiveSource(const std::optional<QString>& id) { Q_UNUSED(id); }
    // Tracks a link and makes it the active source (a link already tracked
    // becomes active again); false when the text is no link the library takes.
    virtual bool addSource(const QString& link)
    {
        Q_UNUSED(link);
        return false;
    }
    virtual void removeSource(const QString& id) { Q_UNUSED(id); }
    virtual void retrySource(const QString& id) { Q_UNUSED(id); }

signals:
    void changed();
    void sourcesChanged();
};

} // namespace qm
