// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/FeedbackRawValues.h"

#include "base/EnumRawValues.h"

namespace qm {

namespace {

constexpr std::array<const char*, 3> kindNames{"problem", "idea", "question"};
constexpr std::array<const char*, 12> contextNames{"general",  "onboarding",    "models",      "assistant",
                                                   "research", "transcription", "translation", "dictation",
                                                   "subtitles", "speech",       "update",      "website"};
constexpr std::array<const char*, 2> channelNames{"diagnostics", "usage"};
constexpr std::array<const char*, 5> eventNames{"operation_failed", "crash_recovered", "app_started", "model_ready",
                                                "task_succeeded"};
constexpr std::array<const char*, 13> codeNames{
    "unknown",          "cancelled",         "timeout",        "network",          "model_unavailable",
    "model_load_failed", "out_of_memory",    "invalid_input",  "unsupported_format", "permission_denied",
    "storage_full",     "engine_failed",     "unexpected_exit"};

} // namespace

QString rawValue(FeedbackKind kind) { return enumRawValue(kind, kindNames); }
QString rawValue(FeedbackContext context) { return enumRawValue(context, contextNames); }
QString rawValue(FeedbackChannel channel) { return enumRawValue(channel, channelNames); }
QString rawValue(FeedbackEventName name) { return enumRawValue(name, eventNames); }
QString rawValue(FeedbackErrorCode code) { return enumRawValue(code, codeNames); }

std::optional<FeedbackKind> feedbackKindFromRaw(QStringView text)
{
    return enumFromRawValue<FeedbackKind>(text, kindNames);
}
std::optional<FeedbackContext> feedbackContextFromRaw(QStringView text)
{
    return enumFromRawValue<FeedbackContext>(text, contextNames);
}
std::optional<FeedbackChannel> feedbackChannelFromRaw(QStringView text)
{
    return enumFromRawValue<FeedbackChannel>(text, channelNames);
}
std::optional<FeedbackEventName> feedbackEventNameFromRaw(QStringView text)
{
    return enumFromRawValue<FeedbackEventName>(text, eventNames);
}
std::optional<FeedbackErrorCode> feedbackErrorCodeFromRaw(QStringView text)
{
    return enumFromRawValue<FeedbackErrorCode>(text, codeNames);
}

std::array<FeedbackContext, 12> allFeedbackContexts()
{
    return enumCases<FeedbackContext>(contextNames);
}

} // namespace qm
