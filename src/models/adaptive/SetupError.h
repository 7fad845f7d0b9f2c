// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FailureCause.h"
#include "models/adaptive/TelemetryCodedError.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace qm {

// A failure of the adaptive setup: a sentence for the user (already in the
// interface language), its short failure code, and its cause when the part
// that failed knew it.
class SetupError : public std::runtime_error, public TelemetryCodedError {
public:
    SetupError(QString message, QString telemetryCode, std::optional<FailureCause> cause = std::nullopt)
        : std::runtime_error(message.toStdString())
        , m_message(std::move(message))
        , m_code(std::move(telemetryCode))
        , m_cause(cause)
    {
    }

    const QString& message() const { return m_message; }
    QString telemetryCode() const override { return m_code; }
    const std::optional<FailureCause>& failureCause() const { return m_cause; }

private:
    QString m_message;
    QString m_code;
    std::optional<FailureCause> m_cause;
};

} // namespace qm
