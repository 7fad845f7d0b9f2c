// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <sys/types.h>
#include <vector>

namespace qm::internal {

// One program to launch: its path, its arguments (a vector, never a shell
// string) and the descriptors that become its standard output, error and input
// (-1 gives /dev/null; the caller keeps its own copies).
struct ChildLaunch {
    QString executable;
    QStringList arguments;
    int standardOutput = -1;
    int standardError = -1;
    int standardInput = -1;
};

// Starts `launch` in a new process group: standard input as the launch gives it, every
// other descriptor beyond the standard streams closed, signal dispositions and
// mask reset, the application's environment with PATH=/usr/bin:/bin, and the
// parent-death signal set to SIGKILL, so the child ends with the thread that
// launched it (and with the application). Throws std::system_error when the
// program cannot be started.
//
// `beforeExec`, when given, runs in this process once the child exists and
// before it runs the program: the child waits for it to return, so whatever
// it sets up (a warden of the child's group) is in place before the program
// can start anything of its own. A `beforeExec` that throws leaves no child.
pid_t launchChild(const ChildLaunch& launch, const std::function<void(pid_t)>& beforeExec = {});

// A pidfd for `pid` (close-on-exec), or -1 with errno set. Through the system
// call: the C library's declaration of pidfd_open lacks C linkage in C++.
int openProcessDescriptor(pid_t pid);

// The live (not zombie) members of a process group, `excluded` left out.
std::vector<pid_t> processGroupMembers(pid_t group, pid_t excluded);

} // namespace qm::internal
