// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// Hands a checked local file to the desktop's default application for its
// type. Main thread.
class SourceOpener {
public:
    virtual ~SourceOpener() = default;
    // Answers whether the desktop took the file.
    virtual bool openFile(const QString& path) = 0;
};

} // namespace qm
