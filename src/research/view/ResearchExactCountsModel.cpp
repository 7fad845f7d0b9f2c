// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchExactCountsModel.h"

#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "research/statistics/ResearchMatchingCountResult.h"
#include "research/store/ResearchStore.h"
#include "research/view/ResearchDeletionQuestion.h"
#include "research/view/ResearchFindModel.h"
#include "research/view/ResearchSourceName.h"
#include "research/view/ResearchWorkspaceSelection.h"
#include "research/store/ResearchCounting.h"

#include <algorithm>

namespace qm {

namespace {

// Works out what the exact counts show from the selected dossier and its saved results, and passes
// requests on to the store, the find model and the deletion question. The answer texts hold no
// state: each call looks up the matching result again through selectedMatchingCount() and gives an
// empty string when there is none. The term and the case flag are the editable state, and their
// setters report a change through the selection's notify(). The cards are a copy, so they follow
// the dossier only when refreshCountCards() runs.
qint64 totalOf(const ResearchCountResult& result)
{
    qint64 total = 0;
    for (const ResearchSourceCount& count : result.counts)
        total += count.count;
    return total;
}

QDateTime dateOf(double secondsSince2001)
{
    // Seconds are turned into whole milliseconds and anything finer is cut off: 1.5 becomes 1500
    // ms, which is 00:00:01.500 UTC on 1 January 2001.
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return reference.addMSecs(static_cast<qint64>(secondsSince2001 * 1000.0));
}

} // namespace

ResearchExactCountsModel::ResearchExactCountsModel(ResearchWorkspaceSelection& selection, ResearchFindModel& find,
                                                   ResearchDeletionQuestion& deletion, QObject* parent)
    : QObject(parent), m_selection(selection), m_store(&selection.store()), m_find(find), m_deletion(deletion)
{
}

std::optional<ResearchCountResult> ResearchExactCountsModel::selectedMatchingCount() const
{
    // Empty both when nothing is selected and when the dossier has no matching result; callers
    // don't tell the two apart.
    const std::optional<ResearchDossier> selected = m_selection.selectedDossier();
    return selected ? matchingCountResult(*selected) : std::nullopt;
}

void ResearchExactCountsModel::fillTermFromTopic()
{
    // Writes the member directly instead of calling setTerm(), so no notify() goes out. A topic
    // without a count term leaves the field empty.
    m_term = m_selection.selectedCountTerm().value_or(QString());
}

void ResearchExactCountsModel::resetForSelection()
{
    fillTermFromTopic();
    m_caseSensitive = false;
}

bool ResearchExactCountsModel::countComplete() const
{
    return selectedMatchingCount().has_value();
}

QString ResearchExactCountsModel::countTopicButtonTitle() const
{
    return localized(QStringLiteral("Count “%@”"))
        .replace(QStringLiteral("%@"), m_selection.selectedCountTerm().value_or(QString()));
}

QString ResearchExactCountsModel::countAnswer() const
{
    const std::optional<ResearchCountResult> result = selectedMatchingCount();
    if (!result)
        return {};
    // The sum over all sources, so counts of 2, 0 and 3 give 5.
    const qint64 total = totalOf(*result);
    return localizedCount(QStringLiteral("“%@” occurs %d times."), total)
        .replace(QStringLiteral("%@"), result->term)
        .replace(QStringLiteral("%d"), QString::number(total));
}

QString ResearchExactCountsModel::countCheckedLine() const
{
    const std::optional<ResearchCountResult> result = selectedMatchingCount();
    if (!result)
        return {};
    // This is the number of per-source entries in the saved result, not the number of sources the
    // dossier holds now.
    const auto sources = static_cast<qint64>(result->counts.size());
    return localizedCount(QStringLiteral("Checked the complete extracted text of all %d selected sources."), sources)
        .replace(QStringLiteral("%d"), QString::number(sources));
}

QString ResearchExactCountsModel::countedAtLine() const
{
    const std::optional<ResearchCountResult> result = selectedMatchingCount();
    if (!result)
        return {};
    return localized(QStringLiteral("Counted: %@"))
        .replace(QStringLiteral("%@"), localizedDateString(dateOf(result->createdAt), DateStyle::Medium, DateStyle::Short));
}

bool ResearchExactCountsModel::showsZeroSentence() const
{
    const std::optional<ResearchCountResult> result = selectedMatchingCount();
    // A missing result gives false, so "not counted yet" is never shown as zero. Counts of 0 and 0
    // give true, 0 and 3 give false.
    return result && totalOf(*result) == 0;
}

void ResearchExactCountsModel::setTerm(const QString& term)
{
    // An equal term returns before notify(), so a field that writes back the text it was just
    // given doesn't start another round of updates.
    if (term == m_term)
        return;
    m_term = term;
    m_selection.notify();
}

void ResearchExactCountsModel::setCaseSensitive(bool caseSensitive)
{
    if (caseSensitive == m_caseSensitive)
        return;
    m_caseSensitive = caseSensitive;
    m_selection.notify();
}

bool ResearchExactCountsModel::canCount() const
{
    // Trimming serves this test only: a term of three blanks is refused, while " cat " passes and
    // is counted with its blanks.
    return !m_store->isBusy() && !m_term.trimmed().isEmpty();
}

bool ResearchExactCountsModel::canFind() const
{
    // Unlike canCount(), this doesn't ask whether the store is busy, so typed text can be searched
    // for during a count.
    return !m_find.isSearching() && !m_term.trimmed().isEmpty();
}

bool ResearchExactCountsModel::canFindResult() const
{
    // The term isn't tested, because findResultOccurrences() takes it from the saved result and
    // not from the field.
    return !m_find.isSearching() && !m_store->isBusy();
}

QString ResearchExactCountsModel::countSourceLabel(const QUuid& sourceID) const
{
    return researchSourceName(m_store->sources(), sourceID);
}

void ResearchExactCountsModel::refreshCountCards()
{
    // Stays empty when nothing is selected, and setRows() then clears the cards of the research
    // just left.
    std::vector<ResearchCountCardListModel::Row> rows;
    if (const std::optional<ResearchDossier> selected = m_selection.selectedDossier()) {
        // Walked from the back to put the newest first: counts saved as A, B, C become the rows C,
        // B, A.
        for (auto it = selected->counts.rbegin(); it != selected->counts.rend(); ++it) {
            ResearchCountCardListModel::Row row;
            row.id = it->id;
            row.term = QStringLiteral("\u201c") + it->term + QStringLiteral("\u201d");
            row.caseLabel = it->caseSensitive ? localized(QStringLiteral("Case sensitive"))
                                              : localized(QStringLiteral("Case insensitive"));
            row.total = QString::number(totalOf(*it));
            // Source names are stored as finished text here, so a changed name shows only after
            // another refresh.
            for (const ResearchSourceCount& count : it->counts)
                row.sources.push_back({countSourceLabel(count.sourceID), QString::number(count.count)});
            rows.push_back(std::move(row));
        }
    }
    m_countCards.setRows(std::move(rows));
}

void ResearchExactCountsModel::countTopicTerm()
{
    // A local copy of the dossier, so the id used below is still the one checked here even if a
    // listener changes the selection during notify().
    const std::optional<ResearchDossier> selected = m_selection.selectedDossier();
    const std::optional<QString> term = m_selection.selectedCountTerm();
    if (!selected || !term || m_store->isBusy())
        return;
    // Set before notify(), so the field already shows the topic's term when the run starts.
    m_term = *term;
    m_caseSensitive = false;
    m_selection.notify();
    m_selection.runResearch(selected->id);
}

void ResearchExactCountsModel::findResultOccurrences()
{
    const std::optional<ResearchCountResult> result = selectedMatchingCount();
    if (!result || !canFindResult())
        return;
    // The field takes over the result's term and case, so it agrees with the search started below,
    // whatever was typed before.
    m_term = result->term;
    m_caseSensitive = result->caseSensitive;
    m_selection.notify();
    m_find.startSearch(0, result->term, result->caseSensitive);
}

void ResearchExactCountsModel::runCount()
{
    // Checked again here, so a call made while the store is busy or the term is blank does
    // nothing.
    if (!canCount())
        return;
    m_store->counting().countOccurrences(m_term, m_caseSensitive);
}

void ResearchExactCountsModel::findOccurrences()
{
    // Offset 0 asks for the first page; later pages are fetched by the find model itself.
    m_find.startSearch(0, m_term, m_caseSensitive);
}

void ResearchExactCountsModel::requestCountDeletion(const QString& countID)
{
    const std::optional<ResearchDossier> selected = m_selection.selectedDossier();
    if (!selected || m_store->isBusy())
        return;
    // Text that isn't a valid UUID becomes a null QUuid. When no saved count has the id, no
    // question is asked.
    const QUuid id(countID);
    const auto found = std::ranges::find_if(selected->counts, [&](const ResearchCountResult& c) { return c.id == id; });
    // Only records the request; nothing is removed from the dossier here.
    if (found != selected->counts.end())
        m_deletion.setPendingDeletion(ResearchDeletionRequest::ofCount(selected->id, *found));
}

} // namespace qm
