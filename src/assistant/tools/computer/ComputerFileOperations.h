// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm::ComputerFileOperations {

// The file work of the tools. Each throws ComputerToolError `message` with
// the system's own description of a failure.

// Creates the folder with every missing parent; an existing folder is fine.
void createFolders(const QString& path);
// Copies a file or a folder with everything in it; links are copied as links.
void copyItem(const QString& source, const QString& destination);
// Moves an item; across file systems it is copied and the original removed.
void moveItem(const QString& source, const QString& destination);
// Moves an item to the desktop's Trash (recoverable).
void trashItem(const QString& path);
// Writes the text as UTF-8 so a reader sees the old file or the new one.
void writeTextAtomically(const QString& path, const QString& text);

// Whether anything, a dangling link included, is at the path.
bool itemExists(const QString& path);
// A byte count as the desktop shows file sizes ("2.1 GB").
QString formattedSize(qint64 bytes);
// The size of the file at `path`, when it can be read.
std::optional<qint64> fileSize(const QString& path);

} // namespace qm::ComputerFileOperations
