// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/adaptive/TelemetryCodedError.h"

#include <QString>

#include <stdexcept>

namespace qm {

// A failure of the local voice's own, in the error domain "Supertonic", with
// its numeric code and a one-sentence description.
class SupertonicError : public std::runtime_error, public TelemetryCodedError {
public:
    static constexpr const char* domain = "Supertonic";

    // Code 2: a voice file the pack needs has no pinned entry.
    static SupertonicError packIncomplete();
    // Code 4: the signed distribution policy turns the voice off.
    static SupertonicError disabledByPolicy();
    // Code 5: a file of the voice is missing or fails its check (in the
    // interface language).
    static SupertonicError voiceNotInstalled();

    int code() const { return m_code; }
    QString description() const { return m_description; }
    // 1 "download.failed", 2 "model.unpinned", 3 "url.invalid",
    // 4 "policy.denied", any other "engine.failed".
    QString telemetryCode() const override;

private:
    SupertonicError(int code, QString description);

    int m_code;
    QString m_description;
};

} // namespace qm
