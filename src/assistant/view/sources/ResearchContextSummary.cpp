// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResearchContextSummary.h"

#include "ResearchSourceSelection.h"
#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "research/statistics/ResearchRequestPlanner.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

namespace qm {

namespace {

// Works out what the next request covers and words it for the panel. The constructor does the
// lookups once: it merges the scope's sources with those of its attachments, finds the named
// collection and checks whether the draft asks for a count. The text methods then only combine
// these results with the scope's mode, so a changed scope, collection or draft needs a new object.
std::vector<QUuid> withoutRepeats(const std::vector<QUuid>& ids)
{
    // The first occurrence keeps its place, so A, B, A becomes A, B. The set only answers whether
    // an id was seen; the vector carries the order.
    std::vector<QUuid> kept;
    QSet<QUuid> seen;
    for (const QUuid& id : ids)
        if (!seen.contains(id)) {
            seen.insert(id);
            kept.push_back(id);
        }
    return kept;
}

// Counts only passages marked as included. No collection gives 0, the same as a collection with
// nothing included.
qint64 includedPassages(const std::optional<ResearchDossier>& dossier)
{
    if (!dossier)
        return 0;
    return std::count_if(dossier->evidence.begin(), dossier->evidence.end(),
                         [](const ResearchEvidence& passage) { return passage.isIncluded; });
}

// The count is used twice: localizedCount gets it along with the key, and the %d still in the
// returned text is filled here. QString::number adds no group separators, so 12000 reads "12000".
QString filledCount(const QString& key, qint64 count)
{
    return localizedCount(key, count).replace(QStringLiteral("%d"), QString::number(count));
}

} // namespace

// The collections and the draft are needed only during construction, since the matching collection
// is copied. The sources are kept by reference and read again in sourceSummary.
ResearchContextSummary::ResearchContextSummary(AssistantStore::ResearchScope scope, Attachments attachments,
                                               const std::vector<ResearchSource>& sources,
                                               const std::vector<ResearchDossier>& dossiers, const QString& draft)
    : m_scope(std::move(scope)), m_attachments(std::move(attachments)), m_sources(sources)
{
    std::vector<QUuid> ids = m_scope.sourceIDs;
    const std::vector<QUuid> fromAttachments =
        ResearchSourceSelection::attachmentSourceIDs(m_scope.attachmentIDs, m_attachments);
    ids.insert(ids.end(), fromAttachments.begin(), fromAttachments.end());
    // With scope sources A and B and attachments that stand for B and C, the result is A, B, C, so
    // B is neither named nor counted twice.
    m_scopeSourceIDs = withoutRepeats(ids);
    if (m_scope.dossierID) {
        const auto found = std::find_if(dossiers.begin(), dossiers.end(),
                                        [&](const ResearchDossier& dossier) { return dossier.id == *m_scope.dossierID; });
        // A named collection that is not in the list leaves m_activeDossier empty, just as if none
        // were named: canAnalyze is false and collectionLine is empty.
        if (found != dossiers.end())
            m_activeDossier = *found;
    }
    m_isCountRequest = ResearchRequestPlanner::countTerm(draft).has_value();
}

bool ResearchContextSummary::canAnalyze() const
{
    return includedPassages(m_activeDossier) > 0;
}

int ResearchContextSummary::plainAttachmentCount() const
{
    return static_cast<int>(std::count_if(m_scope.attachmentIDs.begin(), m_scope.attachmentIDs.end(), [&](const QUuid& id) {
        const auto found = m_attachments.find(id);
        // The test for a missing attachment must come first, because the iterator may not be
        // dereferenced at the end of the map.
        return found == m_attachments.end() || !found->second.attachment.researchSourceID;
    }));
}

QString ResearchContextSummary::sourceSummary() const
{
    QStringList names;
    for (const QUuid& id : m_scopeSourceIDs) {
        const auto source = std::find_if(m_sources.begin(), m_sources.end(),
                                         [&](const ResearchSource& candidate) { return candidate.id == id; });
        // A source that is not in the list still gets a generic name, so the summary has one entry
        // for each source id of the scope.
        names << (source == m_sources.end() ? localized(QStringLiteral("Research source"))
                                            : ResearchSourceSelection::sourceTitle(*source));
    }
    // An attachment the chat no longer holds is counted but has no name.
    for (const QUuid& id : m_scope.attachmentIDs) {
        const auto found = m_attachments.find(id);
        // Attachments that stand for a research source are left out here, as the loop above has
        // already named them through m_scopeSourceIDs.
        if (found != m_attachments.end() && !found->second.attachment.researchSourceID)
            names << found->second.attachment.displayName;
    }
    return names.join(QStringLiteral(" · "));
}

QString ResearchContextSummary::collectionLine() const
{
    if (m_scope.mode != AssistantResearchMode::analyze || !m_activeDossier)
        return {};
    return localized(QStringLiteral("Collection: %@")).replace(QStringLiteral("%@"), m_activeDossier->title);
}

QString ResearchContextSummary::taskTitle(AssistantResearchMode mode)
{
    switch (mode) {
    case AssistantResearchMode::automatic:
        return localized(QStringLiteral("Automatic"));
    case AssistantResearchMode::collect:
        return localized(QStringLiteral("Find and save passages"));
    case AssistantResearchMode::analyze:
        return localized(QStringLiteral("Analyze saved passages"));
    }
    // Reached only by a value outside the listed modes; without it the function could end with no
    // return value.
    return {};
}

QString ResearchContextSummary::taskName() const
{
    return m_scope.mode == AssistantResearchMode::automatic ? QString() : taskTitle(m_scope.mode);
}

QString ResearchContextSummary::scopeText() const
{
    // A count request skips this branch even in analyze mode, because it reads the complete text
    // and not the saved passages.
    if (m_scope.mode == AssistantResearchMode::analyze && !m_isCountRequest)
        return filledCount(QStringLiteral("Scope: %d included saved passages"), includedPassages(m_activeDossier));
    // The two parts don't overlap: an attachment with a research source is already in
    // m_scopeSourceIDs, and plainAttachmentCount leaves it out. Two sources and one plain
    // attachment make 3. Zero also takes the counted wording below.
    const qint64 sources = static_cast<qint64>(m_scopeSourceIDs.size()) + plainAttachmentCount();
    if (sources == 1)
        return localized(QStringLiteral("Scope: complete source text"));
    return filledCount(QStringLiteral("Scope: all %d selected sources"), sources);
}

QString ResearchContextSummary::modeDescription() const
{
    // Tested before the mode, so a draft that asks for a count gets this text whichever task is
    // chosen.
    if (m_isCountRequest)
        return localized(QStringLiteral("Exact counts use the complete selected text."));
    switch (m_scope.mode) {
    case AssistantResearchMode::automatic:
        return localized(QStringLiteral("Ask any question about these sources. Quillmarsh chooses how to answer it."));
    case AssistantResearchMode::collect:
        return localized(QStringLiteral("Finds and saves passages from the complete selected text."));
    case AssistantResearchMode::analyze:
        return localized(QStringLiteral("Uses only the included passages in this collection and their saved notes."));
    }
    return {};
}

} // namespace qm
