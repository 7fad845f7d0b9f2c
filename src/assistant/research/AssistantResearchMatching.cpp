// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/research/AssistantResearchMatching.h"

#include <QSet>

#include <algorithm>

namespace qm::AssistantResearchMatching {

// Compares ids, topics and passages without keeping state; two empty id lists count as the same
// set.
bool sameIDSet(const std::vector<QUuid>& first, const std::vector<QUuid>& second)
{
    return QSet<QUuid>(first.begin(), first.end()) == QSet<QUuid>(second.begin(), second.end());
}

bool sameTopic(const QString& first, const QString& second)
{
    // The plain comparison spares equal texts the normalizing. A precomposed "é" equals "e" with a
    // combining accent, but case and spaces still count.
    return first == second
           || first.normalized(QString::NormalizationForm_C) == second.normalized(QString::NormalizationForm_C);
}

bool containsIncludedPassage(const std::vector<ResearchEvidence>& evidence)
{
    return std::ranges::any_of(evidence, [](const ResearchEvidence& passage) { return passage.isIncluded; });
}

} // namespace qm::AssistantResearchMatching
