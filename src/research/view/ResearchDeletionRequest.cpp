// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchDeletionRequest.h"

#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "research/AssistantResearchRouting.h"
#include "research/store/ResearchDeletion.h"
#include "research/store/ResearchStore.h"
#include "research/view/ResearchSourceName.h"

#include <algorithm>

namespace qm {

namespace {

// Builds deletion requests and words the question for each. The factories fill in only the fields
// their kind needs and leave the rest at their defaults, so kind must be checked before any other
// field is read. A count or analysis that belongs to a statistics calculation gets this shared
// text instead of its own, since the question then covers the whole calculation. That test and the
// number of citing analyses come from the store each time message is called.
const QString calculationKey = QStringLiteral(
    "Delete this calculation, all its word counts, and its saved report? Source documents and other results are kept.");

// "%@" filled after the lookup, as one text.
QString filled(const QString& key, const QString& value)
{
    QString text = localized(key);
    // All placeholders are replaced in a single pass and the inserted value is not searched again,
    // so a title that itself contains "%@" is shown unchanged. A translation without the
    // placeholder comes back as it is.
    return text.replace(QStringLiteral("%@"), value);
}

} // namespace

ResearchDeletionRequest ResearchDeletionRequest::ofDossier(const ResearchDossier& dossier)
{
    ResearchDeletionRequest request;
    request.kind = Kind::dossier;
    request.dossier = dossier;
    // Repeats the id of the copied research, so dossierID names the research here as it does for
    // counts, analyses and passages.
    request.dossierID = dossier.id;
    return request;
}

ResearchDeletionRequest ResearchDeletionRequest::ofSource(const ResearchSource& source)
{
    // A source belongs to the library and not to one research, so dossierID stays null.
    ResearchDeletionRequest request;
    request.kind = Kind::source;
    request.source = source;
    return request;
}

ResearchDeletionRequest ResearchDeletionRequest::ofCount(const QUuid& dossierID, const ResearchCountResult& count)
{
    ResearchDeletionRequest request;
    request.kind = Kind::count;
    request.dossierID = dossierID;
    request.count = count;
    return request;
}

ResearchDeletionRequest ResearchDeletionRequest::ofAnalysis(const QUuid& dossierID, const ResearchAnalysis& analysis)
{
    ResearchDeletionRequest request;
    request.kind = Kind::analysis;
    request.dossierID = dossierID;
    request.analysis = analysis;
    return request;
}

ResearchDeletionRequest ResearchDeletionRequest::ofEvidence(const QUuid& dossierID, std::vector<QUuid> evidenceIDs)
{
    ResearchDeletionRequest request;
    request.kind = Kind::evidence;
    request.dossierID = dossierID;
    request.evidenceIDs = std::move(evidenceIDs);
    return request;
}

QString ResearchDeletionRequest::title() const
{
    switch (kind) {
    case Kind::dossier:
        return localized(QStringLiteral("Delete research?"));
    case Kind::source:
        return localized(QStringLiteral("Delete source?"));
    case Kind::count:
        return localized(QStringLiteral("Delete count result?"));
    case Kind::analysis:
        return localized(QStringLiteral("Delete analysis result?"));
    case Kind::evidence:
        return localized(QStringLiteral("Delete passages?"));
    }
    return localized(QStringLiteral("Delete?"));
}

bool ResearchDeletionRequest::isPartOfCalculation(const std::vector<ResearchDossier>& dossiers) const
{
    const auto found = std::ranges::find_if(dossiers, [&](const ResearchDossier& d) { return d.id == dossierID; });
    // An unknown research and one without statistics both count as no calculation, which gives the
    // question its ordinary text.
    if (found == dossiers.end() || !found->statistics)
        return false;
    // An analysis matches when it shares its id with a statistics result, while a count matches
    // any term inside one. Every kind other than analysis takes the count path, so call this only
    // for those two kinds.
    return std::ranges::any_of(*found->statistics, [&](const ResearchStatisticsResult& result) {
        if (kind == Kind::analysis)
            return result.id == analysis.id;
        return std::ranges::any_of(result.terms, [&](const ResearchCountResult& term) { return term.id == count.id; });
    });
}

QString ResearchDeletionRequest::message(const ResearchStore& store) const
{
    switch (kind) {
    case Kind::dossier:
        return filled(QStringLiteral("Delete “%@” and its passages, notes, counts, and analyses? Your source library is kept."),
                      dossier.title);
    case Kind::source:
        return filled(QStringLiteral("Delete “%@” from the source library, including its saved text and local original "
                                     "copy? The file you imported is not deleted."),
                      researchSourceName(source));
    case Kind::count:
        if (isPartOfCalculation(store.dossiers()))
            return localized(calculationKey);
        return filled(QStringLiteral("Delete the saved count for “%@”? Sources, passages, and other results are kept."),
                      count.term);
    case Kind::analysis:
        if (isPartOfCalculation(store.dossiers()))
            return localized(calculationKey);
        return filled(QStringLiteral("Delete “%@” and its saved progress? Sources, passages, and other analyses are kept."),
                      AssistantResearchRouting::shownTopic(analysis.question));
    case Kind::evidence: {
        // The passage count first, then the citing analyses: two numbers in
        // one sentence, each filled in order.
        QString text = localized(QStringLiteral(
            "Delete %d passages and their notes? This also deletes %d analyses that use them, including saved "
            "progress. Source documents and other results are kept. This cannot be undone."));
        // The first search finds the passage number's place. Once it holds digits, the same search
        // finds the next placeholder: with 3 passages and 2 analyses, "%d … %d" becomes "3 … %d"
        // and then "3 … 2". A translation must therefore keep this order.
        const qsizetype first = text.indexOf(QStringLiteral("%d"));
        if (first >= 0)
            text.replace(first, 2, QString::number(evidenceIDs.size()));
        const qsizetype second = text.indexOf(QStringLiteral("%d"));
        // A translation with only one placeholder skips this step, and the analyses are then not
        // counted.
        if (second >= 0)
            text.replace(second, 2, QString::number(store.deletion().analysesCitingEvidence(dossierID, evidenceIDs)));
        return text;
    }
    }
    return {};
}

} // namespace qm
