// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/tools/LatestToolSettings.h"

namespace qm {

// Guards one settings value with a mutex; reading returns a copy, so nothing refers to it after
// unlocking.
void LatestToolSettings::write(AssistantToolSettings settings)
{
    std::lock_guard lock(m_mutex);
    m_settings = std::move(settings);
}

AssistantToolSettings LatestToolSettings::read() const
{
    std::lock_guard lock(m_mutex);
    return m_settings;
}

} // namespace qm
