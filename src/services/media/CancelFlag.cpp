// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/CancelFlag.h"

namespace qm::YtDlpProvisioner {

// Sets the flag before stopping the token, so code woken by the stop already finds isSet true.
void CancelFlag::cancel()
{
    {
        const std::lock_guard guard(m_lock);
        m_value = true;
    }
    m_stop.request_stop();
}

bool CancelFlag::isSet() const
{
    const std::lock_guard guard(m_lock);
    return m_value;
}

} // namespace qm::YtDlpProvisioner
