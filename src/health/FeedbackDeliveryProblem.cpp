// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/FeedbackDeliveryProblem.h"

#include "base/EnumRawValues.h"

namespace qm {

namespace {
constexpr std::array<const char*, 6> problemNames{"offline",  "unavailable",    "rateLimited",
                                                  "rejected", "invalidReceipt", "expired"};
} // namespace

QString rawValue(FeedbackDeliveryProblem problem)
{
    return enumRawValue(problem, problemNames);
}

std::optional<FeedbackDeliveryProblem> feedbackDeliveryProblemFromRaw(QStringView text)
{
    return enumFromRawValue<FeedbackDeliveryProblem>(text, problemNames);
}

} // namespace qm
