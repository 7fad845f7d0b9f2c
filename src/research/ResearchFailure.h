// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FailureCause.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace qm {

// The research error record: one fixed English interface text, shown to the
// user through the interface-string lookup, and the cause of the failure when
// the part that failed knew it.
class ResearchFailure : public std::runtime_error {
public:
    explicit ResearchFailure(const QString& message, std::optional<FailureCause> cause = std::nullopt);
    const QString& message() const { return m_message; }
    const std::optional<FailureCause>& failureCause() const { return m_cause; }
    // The message in the interface language.
    QString localizedDescription() const;
    bool operator==(const ResearchFailure& other) const { return m_message == other.m_message; }

private:
    QString m_message;
    std::optional<FailureCause> m_cause;
};

} // namespace qm
