// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/adaptive/TelemetryCodedError.h"

#include <QString>

#include <stdexcept>

namespace qm {

// The Whisper-family engine did not finish loading within its time limit.
class SpeechEngineTimeout : public std::runtime_error, public TelemetryCodedError {
public:
    static constexpr auto failureCode = "prepare.timeout";
    QString telemetryCode() const override { return QString::fromLatin1(failureCode); }
    SpeechEngineTimeout() : std::runtime_error("The speech engine did not finish loading in time.") {}
};

} // namespace qm
