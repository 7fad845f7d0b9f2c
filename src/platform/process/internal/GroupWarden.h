// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

namespace qm::internal {

// Ends a child's whole process group when the thread that launched it dies
// (the application killed, even with SIGKILL). The child itself dies then by
// its own parent-death signal, but what it started (pip that ensurepip runs,
// a download's worker) would run on as orphans: the warden, a forked copy of
// this process outside the group that holds no descriptor and does nothing
// but wait for the same signal, kills the group at that moment. A group id
// stays taken while any member lives, so the kill reaches that group only.
//
// Made for one run; destroying it (while the launcher lives) ends the warden
// and reaps it. Without a fork (none could be made) there is no warden, and
// the child still dies with its launcher.
class GroupWarden final {
public:
    // `group` 0 makes no warden.
    explicit GroupWarden(pid_t group);
    ~GroupWarden();
    GroupWarden(const GroupWarden&) = delete;
    GroupWarden& operator=(const GroupWarden&) = delete;

    bool watches() const { return m_warden > 0; }

private:
    pid_t m_warden = -1;
};

} // namespace qm::internal
