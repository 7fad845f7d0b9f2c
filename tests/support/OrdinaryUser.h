// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qm::test {

// Runs `body` as an ordinary user and returns its result. Tests run as root in
// some places, and root reads and writes a file whatever its mode; there the
// body runs in a child process that has given up root for the "nobody" user.
// The child's result is its exit status, so the body reports through it.
inline int asOrdinaryUser(const std::function<int()>& body)
{
    if (::geteuid() != 0)
        return body();
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace qm::test
