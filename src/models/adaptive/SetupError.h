// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/adaptive/TelemetryCodedError.h"

#include <QString>

#include <stdexcept>

namespace qm {

// A failure of the adaptive setup: a sentence for the user (already in the
// interface language) and its short failure code.
class SetupError : public std::runtime_error, public TelemetryCodedError {
public:
    SetupError(QString message, QString telemetryCode)
        : std::runtime_error(message.toStdString()), m_message(std::move(message)), m_code(std::move(telemetryCode))
    {
    }

    const QString& message() const { return m_message; }
    QString telemetryCode() const override { return m_code; }

private:
    QString m_message;
    QString m_code;
};

} // namespace qm
