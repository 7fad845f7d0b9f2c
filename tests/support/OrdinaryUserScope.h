// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <unistd.h>

namespace qm::test {

// While it lives, the whole process (every thread) acts as the "nobody" user
// when the test runs as root, who reads and writes a file whatever its mode.
// Only the effective ids change, so root is taken back at the end. Unlike
// asOrdinaryUser it needs no child process, so work on Qt's worker threads
// and the event loop can run inside it.
class OrdinaryUserScope {
public:
    OrdinaryUserScope()
    {
        if (::geteuid() != 0)
            return;
        m_dropped = ::setegid(65534) == 0 && ::seteuid(65534) == 0;
    }
    ~OrdinaryUserScope()
    {
        if (m_dropped) {
            [[maybe_unused]] const int user = ::seteuid(0);
            [[maybe_unused]] const int group = ::setegid(0);
        }
    }
    OrdinaryUserScope(const OrdinaryUserScope&) = delete;
    OrdinaryUserScope& operator=(const OrdinaryUserScope&) = delete;

    // False when the test runs as root and could not give it up.
    bool ok() const { return ::geteuid() != 0; }

private:
    bool m_dropped = false;
};

} // namespace qm::test
