// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/agent/AgentToolOutcome.h"

#include <QRegularExpression>

namespace qm::AgentToolOutcome {

// Turns a finished tool run into what its message records: how the run ended and which tool id to
// keep. The two functions share no state. ofRun decides by failure first, then by risk, and
// searches the result text only for tools that do more than read.
AssistantToolOutcome ofRun(bool succeeded, const QString& result, AssistantToolRisk risk)
{
    if (!succeeded)
        return AssistantToolOutcome::failed;
    if (risk == AssistantToolRisk::localRead || risk == AssistantToolRisk::networkRead)
        return AssistantToolOutcome::ok;
    // Whole words only: "restarted" is not background work.
    static const QRegularExpression backgroundWork(
        u"\\b(?:started|queued|subscribed|downloading|transcribing|translating|recording)\\b"_qs,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return backgroundWork.match(result).hasMatch() ? AssistantToolOutcome::started : AssistantToolOutcome::ok;
}

std::optional<QString> storedToolID(const QString& toolName)
{
    // The whole name must fit: "read_file" passes, while an empty name, "read-file" or 65 letters
    // give none.
    static const QRegularExpression plausibleID(u"^[A-Za-z0-9_]{1,64}$"_qs);
    if (!plausibleID.match(toolName).hasMatch())
        return std::nullopt;
    return toolName;
}

} // namespace qm::AgentToolOutcome
