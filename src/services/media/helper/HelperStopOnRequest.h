// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/process/ChildProcessRunner.h"

#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>

namespace qm {

class ChildProcessHandle;

// Ends the helper a piece of media work starts once `stop` is requested, for
// work that takes no stop token of its own: the work hands the helper to
// `callback()`, which keeps it, ends one that starts after the request, and
// passes it on to `onStart`. Lives on the work's stack, around the work.
class HelperStopOnRequest {
public:
    HelperStopOnRequest(std::stop_token stop, ChildProcessRunner::StartCallback onStart);
    HelperStopOnRequest(const HelperStopOnRequest&) = delete;
    HelperStopOnRequest& operator=(const HelperStopOnRequest&) = delete;

    // Refers to this object: valid while it lives.
    ChildProcessRunner::StartCallback callback();

private:
    void terminate();

    std::stop_token m_stop;
    ChildProcessRunner::StartCallback m_onStart;
    std::mutex m_mutex;
    std::shared_ptr<ChildProcessHandle> m_helper;
    std::stop_callback<std::function<void()>> m_onStop; // last: it may run at once, using the rest
};

} // namespace qm
