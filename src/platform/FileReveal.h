// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// Shows a file to the user in the desktop's file manager, selected in its
// folder. Best effort: it reports nothing back.
class FileReveal {
public:
    virtual ~FileReveal() = default;
    // Any thread; returns once the request has been handed to the desktop.
    virtual void reveal(const QString& path) = 0;
};

} // namespace qm
