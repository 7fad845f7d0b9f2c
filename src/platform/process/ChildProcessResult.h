// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/process/ChildExitStatus.h"

#include <QByteArray>

namespace qm {

// What a run left behind. A child that failed, ran out of time or wrote too
// much is no error of the run: the caller judges these.
struct ChildProcessResult {
    ChildExitStatus status;
    QByteArray output; // standard output, unless it went to a callback
    QByteArray errors; // standard error, unless it went to a callback
    bool timedOut = false;         // the time limit stopped the child
    bool outputOverflowed = false; // the output cap stopped the child
    bool stopRequested = false;    // a holder of the handle, or `cancel`, asked it to stop
};

} // namespace qm
