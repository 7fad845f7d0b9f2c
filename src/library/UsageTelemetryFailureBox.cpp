// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/UsageTelemetry.h"

namespace qm::UsageTelemetry {

// Holds one process-wide optional code that every method reaches under the same mutex; a store
// replaces a code not yet taken, and a take reads and empties in one locked step.
FailureBox& FailureBox::shared()
{
    static FailureBox box;
    return box;
}

void FailureBox::clear()
{
    const std::lock_guard lock(m_lock);
    m_value.reset();
}

void FailureBox::store(const QString& code)
{
    const std::lock_guard lock(m_lock);
    m_value = code;
}

std::optional<QString> FailureBox::take()
{
    const std::lock_guard lock(m_lock);
    return std::exchange(m_value, std::nullopt);
}

} // namespace qm::UsageTelemetry
