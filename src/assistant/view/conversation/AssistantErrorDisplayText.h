// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantMessage.h"
#include "core/CausedFailure.h"
#include "research/ResearchDossier.h"

#include <QString>

#include <optional>

// The failure texts the chat shows. A stored failure may have been written
// while the interface spoke another of its three languages; the research
// subsystem's own failures are recognised in any of them and shown in the
// current one, and technical detail is hidden unless model names are shown.
namespace qm::AssistantErrorDisplayText {

// What a user reads for a failure, and whether that is the plain fallback
// ("Local AI needs attention …", or its research form) standing in for a text
// that was not worded for users. A failure that carries its cause reads as
// that cause's sentence (with model names shown, its own words); its words
// are never read for a cause.
struct DisplayedError {
    QString text;
    bool fellBack = false;
};
DisplayedError errorDisplay(const CausedFailure& failure, bool isResearch);
// What a user reads for a failure; never empty for a non-empty message.
QString errorDisplayText(const CausedFailure& failure, bool isResearch);
// Whether the failure is that of the chat's last message, a research answer.
bool isResearchFailure(const QString& errorText, const std::optional<AssistantMessage>& lastMessage);

// Whether the text is the key's text in English, Russian or Spanish (for a
// key with one "%d", with any number of up to ten digits below 2^31 in it).
bool matchesLocalizedText(const QString& text, const QString& key);
// The number a text holds in place of the key's single "%d", in any of the
// three languages; none when it is not the key's text or not such a number.
std::optional<int> localizedCountMatch(const QString& text, const QString& key);

// The body of a failed research answer in place of its text: none for any
// other message, empty when nothing was gathered, else what was reviewed and
// kept. `dossier` counts only when it is the one the message points at.
std::optional<QString> researchFailureSummary(const AssistantMessage& message,
                                              const std::optional<ResearchDossier>& dossier);

} // namespace qm::AssistantErrorDisplayText
