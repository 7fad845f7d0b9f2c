// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// How a child process ended: with an exit code, or killed by a signal. The two
// are kept apart because a helper stopped by a signal is judged differently
// from one that returned a failing status.
struct ChildExitStatus {
    enum class Kind { Exited, Signaled };
    Kind kind = Kind::Exited;
    int value = 0;  // the exit code, or the signal number

    bool exited() const { return kind == Kind::Exited; }
    bool signaled() const { return kind == Kind::Signaled; }
    int exitCode() const { return exited() ? value : -1; }
    int signalNumber() const { return signaled() ? value : 0; }
};

} // namespace qm
