// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

namespace qm {

// Tracked sources: the source library, the watched folder and the browser
// watcher, as the start-up steps reach them. Main thread only.
class SourcesControl : public FeatureRole {
public:
    // Hand the source library and the watched-folders service the application's
    // transcription service.
    virtual void attachLibrary() = 0;
    virtual void attachWatchedFolders() = 0;
    // Starts watching `folderPath`.
    virtual void startWatchedFolder(const QString& folderPath) = 0;
    virtual void startBrowserWatcher() = 0;
};

} // namespace qm
