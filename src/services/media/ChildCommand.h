// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace qm {

// One outside program as the caller prepares it: the executable's path, its
// arguments (passed as a vector, never through a shell) and the descriptors
// that become its standard streams. A descriptor of -1 gives /dev/null. The
// caller keeps ownership of the descriptors; the child gets copies.
struct ChildCommand {
    QString executable;
    QStringList arguments;
    int standardInput = -1;
    int standardOutput = -1;
    int standardError = -1;
};

} // namespace qm
