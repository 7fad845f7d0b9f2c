// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/ChildCommand.h"

#include <sys/types.h>
#include <vector>

namespace qm::internal {

// Starts `command` with posix_spawn in a new process group: standard streams
// from the command (or /dev/null), every other descriptor closed, signal
// dispositions and mask reset, the application's environment with
// PATH=/usr/bin:/bin. Throws std::system_error when the launch fails.
pid_t launchChild(const ChildCommand& command);

// A pidfd for `pid` (close-on-exec), or -1 with errno set. Through the system
// call: the C library's declaration of pidfd_open lacks C linkage in C++.
int openProcessDescriptor(pid_t pid);

// The live (not zombie) members of a process group, `excluded` left out.
std::vector<pid_t> processGroupMembers(pid_t group, pid_t excluded);

} // namespace qm::internal
