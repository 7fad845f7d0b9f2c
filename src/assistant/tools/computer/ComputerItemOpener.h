// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// Hands an item to the desktop: opens it with its default application, or
// shows it selected in the file manager. Calls return at once, from any
// thread; the desktop does the rest on its own.
class ComputerItemOpener {
public:
    virtual ~ComputerItemOpener() = default;

    virtual void open(const QString& path) = 0;
    virtual void reveal(const QString& path) = 0;

    // The desktop's opener (default applications and the file manager).
    static ComputerItemOpener& desktop();
};

} // namespace qm
