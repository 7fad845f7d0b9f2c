// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// The file of a speaker's reference excerpt in the project's "refs" folder. A
// speaker label is the user's text and may hold "/", ".." or other characters
// a file name cannot carry, so the file is named by its sanitised form; a
// label that had to change gets a short hash of the whole label as a suffix,
// so two labels never share a file. The app and the helper both name
// reference files through this one function.
class DubbingReferenceName {
public:
    // "Speaker 0" gives "Speaker 0.wav"; "../x" gives "x-<8 hex>.wav".
    static QString fileName(const QString& label);
    // The path in `refsFolder`, or none when it would not lie directly inside it.
    static QString pathInside(const QString& refsFolder, const QString& label);
};

} // namespace qm
