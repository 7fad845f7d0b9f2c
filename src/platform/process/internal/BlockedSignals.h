// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <csignal>
#include <pthread.h>

namespace qm::internal {

// Every signal blocked on the calling thread for this object's life, around
// a fork: none of the application's handlers can run in the forked copy
// before it has set up its own signals. Restores the thread's mask when it
// goes.
class BlockedSignals {
public:
    BlockedSignals()
    {
        sigset_t all;
        sigfillset(&all);
        ::pthread_sigmask(SIG_SETMASK, &all, &m_previous);
    }
    ~BlockedSignals() { ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
    BlockedSignals(const BlockedSignals&) = delete;
    BlockedSignals& operator=(const BlockedSignals&) = delete;

private:
    sigset_t m_previous;
};

} // namespace qm::internal
