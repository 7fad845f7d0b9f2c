// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/AdaptiveSkippedPart.h"

#include "core/Localization.h"
#include "models/adaptive/TelemetryCodedError.h"

namespace qm {

AdaptiveSkippedPart::Cause AdaptiveSkippedPart::causeOf(const std::exception_ptr& failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const TelemetryCodedError& error) {
        if (error.telemetryCode() == u"terms.required")
            return Cause::termsNotAccepted;
    } catch (...) {
    }
    return Cause::installFailed;
}

QString AdaptiveSkippedPart::sentence() const
{
    // Only the voice is skipped; the system voice takes its place.
    if (cause == Cause::termsNotAccepted)
        return localized(QStringLiteral("Read-aloud voice skipped: its licence was not accepted. The system voice "
                                        "reads aloud until you accept it in Models & Quality."));
    return localized(QStringLiteral("Read-aloud voice skipped: it could not be installed. The system voice reads "
                                    "aloud; try again in Models & Quality."));
}

} // namespace qm
