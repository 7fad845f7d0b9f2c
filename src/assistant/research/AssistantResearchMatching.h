// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchEvidence.h"

#include <QString>
#include <QUuid>

#include <vector>

namespace qm::AssistantResearchMatching {

// The comparisons a chat research run makes between a request and saved research.

// The same ids, order and repeats aside.
bool sameIDSet(const std::vector<QUuid>& first, const std::vector<QUuid>& second);
// Exactly the same text, canonically equivalent forms counting as equal.
bool sameTopic(const QString& first, const QString& second);
// Whether at least one passage is kept for analysis.
bool containsIncludedPassage(const std::vector<ResearchEvidence>& evidence);

} // namespace qm::AssistantResearchMatching
