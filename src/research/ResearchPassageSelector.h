// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchChunk.h"
#include "research/ResearchEvidence.h"
#include "research/ResearchSource.h"
#include "research/ResearchSourceSection.h"

#include <QJsonObject>
#include <QString>

#include <vector>

namespace qm::ResearchPassageSelector {

// The second way of asking the model for evidence: the chunk is cut into short
// numbered passages, the model names ranges of them, and every quote is taken
// from the immutable source text. All operations recompute the same passages.

struct Passage {
    QString id;         // "P" + 1-based ordinal across the core and the context after
    QString text;
    bool inCore = false; // starts inside the chunk's core text
    qint64 start = 0;    // UTF-16, from the start of the chunk's text
    qint64 end = 0;

    QJsonObject toJson() const;
    static Passage fromJson(const QJsonObject& object);
    bool operator==(const Passage& other) const = default;
};

constexpr qsizetype passageLength = 500;      // characters at most
constexpr qsizetype sentenceSearchStart = 200; // a sentence end counts only from here
constexpr qsizetype sectionTitleLength = 180;

std::vector<Passage> passages(const ResearchChunk& chunk);
QString selectionPrompt(const QString& topic, const ResearchChunk& chunk,
                        const std::vector<ResearchSourceSection>& sections);
// Throws ResearchEngine::Failure: invalidChunk, invalidResponse, or
// invalidEvidence with the 0-based position of the first unacceptable item.
std::vector<ResearchEvidence> parseSelection(const QString& reply, const ResearchChunk& chunk,
                                             const ResearchSource& source);
// What was wrong with a rejected reply, for the single repair request.
QString selectionFeedback(const QString& reply, const ResearchChunk& chunk);
// The same text under the name the research store uses.
QString validationIssue(const QString& reply, const ResearchChunk& chunk);

} // namespace qm::ResearchPassageSelector
