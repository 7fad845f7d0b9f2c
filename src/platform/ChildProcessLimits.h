// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QProcess;

namespace qm {

// Ties a child about to be started to this process: the child is killed when
// the thread that starts it ends (on Linux the parent-death signal follows the
// creating thread, so a long-lived child must be started from a thread that
// lives as long as the application, such as the main thread), and a child whose
// parent already died before the tie took hold ends at once. When
// `outputDescriptor` is not negative it becomes the child's standard output and
// standard error, so both streams write to one file without passing through
// this process. Call before QProcess::start.
void tieChildToParent(QProcess& process, int outputDescriptor = -1);

} // namespace qm
