// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/helper/HelperStopOnRequest.h"

#include "platform/process/ChildProcessHandle.h"

namespace qm {

HelperStopOnRequest::HelperStopOnRequest(std::stop_token stop, ChildProcessRunner::StartCallback onStart)
    : m_stop(stop), m_onStart(std::move(onStart)), m_onStop(stop, [this] { terminate(); })
{
}

ChildProcessRunner::StartCallback HelperStopOnRequest::callback()
{
    return [this](const std::shared_ptr<ChildProcessHandle>& handle) {
        {
            std::lock_guard lock(m_mutex);
            m_helper = handle;
        }
        // A request that came before the helper was kept found nothing to end.
        if (m_stop.stop_requested())
            handle->terminate();
        if (m_onStart)
            m_onStart(handle);
    };
}

void HelperStopOnRequest::terminate()
{
    std::lock_guard lock(m_mutex);
    if (m_helper)
        m_helper->terminate();
}

} // namespace qm
