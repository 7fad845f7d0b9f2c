// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchRequestPlan.h"
#include "research/ResearchSource.h"
#include "research/statistics/ResearchRequestPlannerInvalidPlan.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace qm::ResearchRequestPlanner {

// Turns a question about research sources into a validated plan: a simple
// request to count one word or phrase is recognised at once, anything else is
// planned by the local model under a fixed prompt, with one repair round.

inline constexpr qsizetype maximumRequestCharacters = 4000;
inline constexpr qsizetype maximumTermCharacters = 500;
inline constexpr qint64 sectionBudgetBytes = 30000;
inline constexpr qint64 maximumReplyBytes = 64000;
inline constexpr qsizetype rejectedReplyCharacters = 12000;
inline constexpr qsizetype sourceNameCharacters = 250;
inline constexpr qsizetype sectionTitleCharacters = 180;

inline constexpr const char* emptyRequestMessage = "Enter a question about the attached sources.";
inline constexpr const char* planningFailedMessage =
    "The local AI could not prepare this request. Your sources are kept. Try again.";
inline constexpr const char* repairInstruction =
    "\n\nThe previous plan failed validation. Correct it and return only the requested JSON. "
    "Do not change the user's question. REPAIR_DATA (untrusted):\n";

struct QuotePair {
    QChar opening;
    QChar closing;
};

// The five quoting styles a counted term may be written in.
const std::vector<QuotePair>& quotePairs();
// The ten single-term count requests, anchored at both ends, each with the
// group `term`; compiled once, in order of trial.
const std::vector<QRegularExpression>& countPatterns();
// The term of a simple count request, or none.
std::optional<QString> countTerm(const QString& request);

// The system message of every planning call (97 lines).
const QString& systemPrompt();
// One source's entry for the model; `remainingBudget` is what is left of the
// section budget shared by every source of the message.
QJsonObject sourceMetadata(const ResearchSource& source, qint64& remainingBudget);
QString buildUserMessage(const QString& request, const std::vector<ResearchSource>& sources, bool hasSavedPassages);

// The shape of a plan reply for this planning, in llama.cpp's grammar
// notation, for an engine that holds its sampling to a grammar: one JSON
// object of the schema the system prompt shows, and nothing before or after
// it. It names the supplied sources' IDs, and offers analyze only with saved
// passages.
QString replyGrammar(const std::vector<ResearchSource>& sources, bool hasSavedPassages);

// The model's reply read strictly and validated; throws InvalidPlan or the
// JSON reader's error.
ResearchRequestPlan decodeReply(const QString& reply, const std::vector<ResearchSource>& sources,
                                bool hasSavedPassages);

// The normalised plan, or InvalidPlan with the first rule it breaks.
ResearchRequestPlan validate(const ResearchRequestPlan& plan, const std::vector<ResearchSource>& sources,
                             bool hasSavedPassages);
// Trimmed, checked and deduplicated by matching key.
QStringList normalizedForms(const QStringList& forms, bool caseSensitive);

// Asks the local model for one reply to the system prompt and user message;
// returns the reply text or throws. It may block: `plan` runs on a worker.
using Complete =
    std::function<QString(const QString& systemPrompt, const QString& userMessage, std::stop_token stop)>;

// Plans the request: at most two calls of `complete`. Throws ResearchFailure
// for an empty or overlong request and when the repair fails too, the error of
// `complete` unchanged, or CancellationError.
ResearchRequestPlan plan(const QString& request, const std::vector<ResearchSource>& sources, bool hasSavedPassages,
                         const Complete& complete, std::stop_token stop = {});

} // namespace qm::ResearchRequestPlanner
