// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/AnalysisError.h"
#include "research/ResearchEvidence.h"
#include "research/ResearchSource.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <vector>

namespace qm::ResearchAnalysisEngine {

// The staged analysis around the language model: passage batches and draft
// groups within a character budget, the two prompts, and the strict reading
// of the claims the model returns. Every operation is a pure function.

constexpr qint64 batchBudget = 12000;
constexpr qsizetype consolidationPromptLimit = 16000;

// Compact JSON with sorted keys and "/", "<", ">", "&", U+2028 and U+2029
// escaped: the one writer of JSON embedded in analysis prompts.
QString jsonText(const QJsonValue& value);

QJsonObject evidenceRecord(const ResearchEvidence& passage, const std::optional<QString>& sourceName = std::nullopt);
QJsonObject passageRecord(const ResearchEvidence& passage, const ResearchSource* source);

using Batch = std::vector<ResearchEvidence>;
std::vector<Batch> batchEvidence(const std::vector<ResearchEvidence>& passages, qint64 budget);
QString draftPrompt(const QString& question, const Batch& batch, const std::vector<ResearchSource>& sources);
// Throws invalidSynthesisInput or oversizedDraft.
std::vector<QStringList> batchDrafts(const QStringList& drafts, qint64 budget);
// Nothing for no drafts, a blank draft or a prompt over 16,000 characters.
std::optional<QString> consolidationPrompt(const QString& question, const QStringList& drafts);

// The claims text of a strict claims answer, each claim ending in its
// "[E:UUID]" markers; throws the first fault found.
QString parseClaims(const QString& answer, const std::vector<ResearchEvidence>& passages);
// A consolidation answer may cite only included passages its drafts cite, and
// must hold at least one claim.
QString validatedClaims(const QString& answer, const QStringList& drafts, const std::vector<ResearchEvidence>& passages);
QSet<QUuid> citedEvidenceIDs(const QStringList& texts);

} // namespace qm::ResearchAnalysisEngine
