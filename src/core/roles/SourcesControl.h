// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <QObject>
#include <QString>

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

signals:
    void changed();
};

} // namespace qm
