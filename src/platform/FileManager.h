// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace qm {

// The desktop's file manager, as far as the application shows files in it.
// Calls return at once; the file manager opens on its own. Main thread only.
class FileManager {
public:
    virtual ~FileManager() = default;

    // Opens a file-manager window with the file selected; where no file
    // manager offers that, opens the folder that holds the file.
    virtual void revealFile(const QString& path) = 0;
    // Opens the file manager with these files selected (one window); where no
    // file manager offers that, opens the folder that holds the first.
    virtual void revealFiles(const QStringList& paths) = 0;
    // Opens the folder in the file manager.
    virtual void openFolder(const QString& path) = 0;

    // This desktop's file manager, created on first use.
    static FileManager& desktop();
};

} // namespace qm
