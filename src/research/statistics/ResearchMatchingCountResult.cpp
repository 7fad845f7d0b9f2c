// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/statistics/ResearchMatchingCountResult.h"

#include "research/statistics/ResearchRequestPlanner.h"

#include <QSet>

namespace qm {

namespace {

// Finds the stored count that answers a collection's topic. The term is taken from the topic, and
// the stored counts are searched for the same folded term, counted without regard to case over the
// same set of sources. Folding is followed by composition to NFC, so a letter with a separate
// accent mark equals its composed form.
QString caseFolded(const QString& text)
{
    return text.toCaseFolded().normalized(QString::NormalizationForm_C);
}

} // namespace

std::optional<ResearchCountResult> matchingCountResult(const ResearchDossier& dossier)
{
    const std::optional<QString> term = ResearchRequestPlanner::countTerm(dossier.topic);
    if (!term || dossier.sourceIDs.empty())
        return std::nullopt;
    const QSet<QUuid> sources(dossier.sourceIDs.begin(), dossier.sourceIDs.end());
    const QString wanted = caseFolded(*term);
    // Walking backwards makes the last stored match win, which relies on newer counts standing
    // later in the list.
    for (auto it = dossier.counts.rbegin(); it != dossier.counts.rend(); ++it) {
        if (it->caseSensitive || caseFolded(it->term) != wanted)
            continue;
        QSet<QUuid> counted;
        for (const ResearchSourceCount& count : it->counts)
            counted.insert(count.sourceID);
        // Comparing sets ignores order and repeats but not coverage: for sources A and B, a count
        // over A alone or over A, B and C is passed over.
        if (counted == sources)
            return *it;
    }
    return std::nullopt;
}

} // namespace qm
