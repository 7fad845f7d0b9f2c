// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchFailure.h"

#include "core/Localization.h"

namespace qm {

ResearchFailure::ResearchFailure(const QString& message, std::optional<FailureCause> cause)
    : std::runtime_error(message.toStdString()), m_message(message), m_cause(cause)
{
}

QString ResearchFailure::localizedDescription() const
{
    return localizedFromDefaults(m_message);
}

} // namespace qm
