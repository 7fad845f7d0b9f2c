// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// An error that knows the short failure code usage events record for it
// ("prepare.timeout", "model.incomplete", ...). Mixed into an exception type
// next to its std::exception base.
class TelemetryCodedError {
public:
    virtual ~TelemetryCodedError() = default;
    virtual QString telemetryCode() const = 0;
};

} // namespace qm
