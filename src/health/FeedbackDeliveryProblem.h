// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace qm {

// Why the last delivery attempt of a queued item failed, or that its attached
// technical errors outgrew the 30 days (`expired`).
enum class FeedbackDeliveryProblem { offline, unavailable, rateLimited, rejected, invalidReceipt, expired };

QString rawValue(FeedbackDeliveryProblem problem);
std::optional<FeedbackDeliveryProblem> feedbackDeliveryProblemFromRaw(QStringView text);

} // namespace qm
