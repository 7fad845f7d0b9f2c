// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/adaptive/TelemetryCodedError.h"

#include <QString>

#include <stdexcept>

namespace qm {

// The local voice may not be prepared before the user has accepted, once, the
// use restrictions of its model licence.
class SupertonicTermsNotAccepted : public std::runtime_error, public TelemetryCodedError {
public:
    // The version the acceptance setting must hold exactly.
    static constexpr const char* currentVersion = "openrail-m-2022-08-18";

    SupertonicTermsNotAccepted();

    // Exact, case-sensitive comparison with the current version: an older or
    // empty acceptance does not count.
    static bool isAccepted(const QString& acceptedVersion);

    QString description() const { return QString::fromUtf8(what()); }
    QString telemetryCode() const override { return QStringLiteral("terms.required"); }
};

} // namespace qm
