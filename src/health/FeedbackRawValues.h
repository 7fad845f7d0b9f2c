// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FeedbackContext.h"
#include "core/FeedbackErrorCode.h"
#include "health/FeedbackChannel.h"
#include "health/FeedbackEventName.h"
#include "health/FeedbackKind.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace qm {

// The texts the feedback records carry for their enumerations, in both
// directions; an unknown text gives no value (and fails the record's decoding).
QString rawValue(FeedbackKind kind);
QString rawValue(FeedbackContext context);
QString rawValue(FeedbackChannel channel);
QString rawValue(FeedbackEventName name);
QString rawValue(FeedbackErrorCode code);

std::optional<FeedbackKind> feedbackKindFromRaw(QStringView text);
std::optional<FeedbackContext> feedbackContextFromRaw(QStringView text);
std::optional<FeedbackChannel> feedbackChannelFromRaw(QStringView text);
std::optional<FeedbackEventName> feedbackEventNameFromRaw(QStringView text);
std::optional<FeedbackErrorCode> feedbackErrorCodeFromRaw(QStringView text);

// Every context, in declaration order.
std::array<FeedbackContext, 12> allFeedbackContexts();

} // namespace qm
