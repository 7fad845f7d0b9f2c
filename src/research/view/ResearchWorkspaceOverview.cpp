// SPDX-License-Identifier: GPL-3.0-or-later
// The overview pane of the selected research: its question and sources, the
// scan's status and run control, and the exact counts with find in sources.
#include "research/view/ResearchWorkspaceViewModel.h"

#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "core/QuillmarshLog.h"
#include "research/AssistantResearchRouting.h"
#include "research/ResearchCoding.h"
#include "research/ResearchRunStatus.h"
#include "research/statistics/ResearchMatchingCountResult.h"
#include "research/statistics/ResearchRequestPlanner.h"
#include "research/store/ResearchCounting.h"
#include "research/store/ResearchEvidenceEditor.h"
#include "research/store/ResearchScanRunner.h"
#include "research/view/ResearchNumberedText.h"
#include "research/view/ResearchSourceName.h"

#include <algorithm>

namespace qm {

namespace {

// Supplies the overview pane with its texts and flags, and runs the scan, the exact counts and the
// find in sources. The getters read the selected research afresh on each call and give an empty or
// false value when none is selected. A topic for which the planner finds a count term switches the
// pane to the count layout, which hides the run control and collection actions. A find goes
// through startSearch() and comes back in finishSearch(), where a request id and the remembered
// selection decide whether its page is still wanted.
qint64 totalOf(const ResearchCountResult& result)
{
    qint64 total = 0;
    for (const ResearchSourceCount& count : result.counts)
        total += count.count;
    return total;
}

// Stored times are seconds since the start of 2001 in UTC, so 86400.5 is half a second into 2
// January 2001. The fraction is kept to the millisecond.
QDateTime dateOf(double secondsSince2001)
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return reference.addMSecs(static_cast<qint64>(secondsSince2001 * 1000.0));
}

} // namespace

// The term that the topic asks to have counted, or nothing when the topic is not a count request.
// Its presence is what isCountLayout() tests.
std::optional<QString> ResearchWorkspaceViewModel::selectedCountTerm() const
{
    const std::optional<ResearchDossier> selected = selectedDossier();
    return selected ? ResearchRequestPlanner::countTerm(selected->topic) : std::nullopt;
}

// The stored count that answers the topic of the selected research, if there is one. The answer,
// its date, the zero sentence and countComplete() all rest on it, so they appear and vanish
// together.
std::optional<ResearchCountResult> ResearchWorkspaceViewModel::selectedMatchingCount() const
{
    const std::optional<ResearchDossier> selected = selectedDossier();
    return selected ? matchingCountResult(*selected) : std::nullopt;
}

QString ResearchWorkspaceViewModel::questionLine() const
{
    const std::optional<ResearchDossier> selected = selectedDossier();
    return selected ? AssistantResearchRouting::shownTopic(selected->topic) : QString();
}

QString ResearchWorkspaceViewModel::sourcesLine() const
{
    QStringList labels;
    for (const ResearchSource& source : m_store->selectedSources())
        labels << researchSourceName(source);
    return labels.join(QStringLiteral(" \u00b7 "));
}

bool ResearchWorkspaceViewModel::isCountLayout() const
{
    return selectedCountTerm().has_value();
}

QString ResearchWorkspaceViewModel::scanStatusTitle() const
{
    const std::optional<ResearchDossier> selected = selectedDossier();
    if (!selected)
        return {};
    // Has no default branch, so a compiler can warn when a status is added and not worded here;
    // the empty return below serves a value outside the enum.
    switch (selected->status) {
    case ResearchRunStatus::ready:
        return localized(QStringLiteral("Not started"));
    case ResearchRunStatus::running:
        return localized(QStringLiteral("Scanning source text"));
    case ResearchRunStatus::paused:
        return localized(QStringLiteral("Scan paused"));
    case ResearchRunStatus::completed:
        return localized(QStringLiteral("Full scan completed"));
    case ResearchRunStatus::failed:
        return localized(QStringLiteral("Scan needs attention"));
    }
    return {};
}

QString ResearchWorkspaceViewModel::scanStatusSymbol() const
{
    const std::optional<ResearchDossier> selected = selectedDossier();
    return selected && selected->status == ResearchRunStatus::completed ? QStringLiteral("checkmark.circle.fill")
                                                                        : QStringLiteral("text.magnifyingglass");
}

bool ResearchWorkspaceViewModel::scanProgressIsHint() const
{
    const std::optional<ResearchDossier> selected = selectedDossier();
    // Both must hold: a research that is ready but already has reviewed sections shows its numbers
    // instead of the hint.
    return selected && selected->status == ResearchRunStatus::ready && selected->processedChunkIDs.isEmpty();
}

QString ResearchWorkspaceViewModel::scanProgressText() const
{
    const std::optional<ResearchDossier> selected = selectedDossier();
    if (!selected)
        return {};
    if (scanProgressIsHint())
        return localized(QStringLiteral("No text has been reviewed yet. Start the research to collect passages."));
    // Worded after the number of passages, the sentence's last number.
    return researchNumberedText(localizedCount(QStringLiteral("%d of %d text sections reviewed · %d passages saved"),
                                      static_cast<qint64>(selected->evidence.size())),
                       {selected->processedChunkIDs.size(), selected->totalChunks,
                        static_cast<qint64>(selected->evidence.size())});
}

QString ResearchWorkspaceViewModel::scanFinishedText() const
{
    const std::optional<ResearchDossier> selected = selectedDossier();
    // Only for a completed scan that has no passages now; with passages left, the progress text
    // says enough.
    if (!selected || selected->status != ResearchRunStatus::completed || !selected->evidence.empty())
        return {};
    // Recorded deletions mean that the scan did find something, so "nothing was found" would be
    // untrue.
    if (selected->deletedEvidenceIDs && !selected->deletedEvidenceIDs->empty())
        return localized(QStringLiteral("All saved passages have been deleted. Source documents are kept."));
    return localized(QStringLiteral("The full scan finished. No passages matching this topic were found."));
}

// Shown while a scan is running, paused or failed, so a stopped scan still tells how far it came.
// With no sections there is no total to measure against, and the bar stays hidden.
bool ResearchWorkspaceViewModel::showsProgressBar() const
{
    const std::optional<ResearchDossier> selected = selectedDossier();
    if (!selected || selected->totalChunks < 1)
        return false;
    return selected->status == ResearchRunStatus::running || selected->status == ResearchRunStatus::paused
           || selected->status == ResearchRunStatus::failed;
}

// Counted in text sections on the same scale as progressTotal(), not as a fraction: 30 of 120
// sections is 30.0 against 120.0.
double ResearchWorkspaceViewModel::progressValue() const
{
    const std::optional<ResearchDossier> selected = selectedDossier();
    return selected ? static_cast<double>(selected->processedChunkIDs.size()) : 0.0;
}

double ResearchWorkspaceViewModel::progressTotal() const
{
    const std::optional<ResearchDossier> selected = selectedDossier();
    return selected ? static_cast<double>(selected->totalChunks) : 0.0;
}

// A count topic has its own button, a completed scan has nothing to resume, and a busy store takes
// no new run.
bool ResearchWorkspaceViewModel::showsRunControl() const
{
    const std::optional<ResearchDossier> selected = selectedDossier();
    return selected && !isCountLayout() && !m_store->isBusy() && selected->status != ResearchRunStatus::completed;
}

// Every status but ready reads as a resume, and so does having no selection; showsRunControl()
// decides whether the title is seen at all.
QString ResearchWorkspaceViewModel::runControlTitle() const
{
    const std::optional<ResearchDossier> selected = selectedDossier();
    return selected && selected->status == ResearchRunStatus::ready ? localized(QStringLiteral("Start research"))
                                                                    : localized(QStringLiteral("Resume full scan"));
}

QString ResearchWorkspaceViewModel::lastError() const
{
    const std::optional<ResearchDossier> selected = selectedDossier();
    return selected ? selected->lastError.value_or(QString()) : QString();
}

QString ResearchWorkspaceViewModel::modelLabel() const
{
    const std::optional<ResearchDossier> selected = selectedDossier();
    return selected ? selected->modelLabel.value_or(QString()) : QString();
}

bool ResearchWorkspaceViewModel::showsCollectionActions() const
{
    const std::optional<ResearchDossier> selected = selectedDossier();
    return selected && !isCountLayout() && !selected->evidence.empty();
}

QString ResearchWorkspaceViewModel::browsePassagesTitle() const
{
    const std::optional<ResearchDossier> selected = selectedDossier();
    const qint64 count = selected ? static_cast<qint64>(selected->evidence.size()) : 0;
    // The count is used twice: to choose the wording for that number, then to fill the number in.
    return localizedCount(QStringLiteral("Browse %d passages"), count).replace(QStringLiteral("%d"), QString::number(count));
}

void ResearchWorkspaceViewModel::runSelectedResearch()
{
    if (const std::optional<ResearchDossier> selected = selectedDossier())
        runResearch(selected->id);
}

// Saves the pending passage edits before the run starts. If saving fails, the view model is gone
// or another research has been selected by then, nothing starts, because the store's start works
// on its selection and not on an id passed to it.
void ResearchWorkspaceViewModel::runResearch(const QUuid& dossierID)
{
    QPointer<ResearchWorkspaceViewModel> self(this);
    m_store->evidence().flushEvidenceEdits([self, dossierID](bool flushed) {
        if (!self || !flushed || self->m_store->selectedDossierID() != dossierID)
            return;
        // The store counts a count topic exactly and scans any other.
        self->m_store->scans().start(false);
    });
}

// --- exact counts ---

bool ResearchWorkspaceViewModel::countComplete() const
{
    return selectedMatchingCount().has_value();
}

// The term is empty when the topic asks for no count, which leaves empty quotation marks; the
// title is meant for the count layout.
QString ResearchWorkspaceViewModel::countTopicButtonTitle() const
{
    return localized(QStringLiteral("Count “%@”")).replace(QStringLiteral("%@"), selectedCountTerm().value_or(QString()));
}

QString ResearchWorkspaceViewModel::countAnswer() const
{
    const std::optional<ResearchCountResult> result = selectedMatchingCount();
    if (!result)
        return {};
    // The sum over all sources, which also chooses the wording of the sentence.
    const qint64 total = totalOf(*result);
    return localizedCount(QStringLiteral("“%@” occurs %d times."), total)
        .replace(QStringLiteral("%@"), result->term)
        .replace(QStringLiteral("%d"), QString::number(total));
}

QString ResearchWorkspaceViewModel::countCheckedLine() const
{
    const std::optional<ResearchCountResult> result = selectedMatchingCount();
    if (!result)
        return {};
    // One entry per source in the result, so the number is that of the sources counted then, not
    // of those selected now.
    const auto sources = static_cast<qint64>(result->counts.size());
    return localizedCount(QStringLiteral("Checked the complete extracted text of all %d selected sources."), sources)
        .replace(QStringLiteral("%d"), QString::number(sources));
}

QString ResearchWorkspaceViewModel::countedAtLine() const
{
    const std::optional<ResearchCountResult> result = selectedMatchingCount();
    if (!result)
        return {};
    return localized(QStringLiteral("Counted: %@"))
        .replace(QStringLiteral("%@"), localizedDateString(dateOf(result->createdAt), DateStyle::Medium, DateStyle::Short));
}

// False both for a total above zero and for no result at all, so a count that has not been made is
// never shown as zero.
bool ResearchWorkspaceViewModel::showsZeroSentence() const
{
    const std::optional<ResearchCountResult> result = selectedMatchingCount();
    return result && totalOf(*result) == 0;
}

void ResearchWorkspaceViewModel::setTerm(const QString& term)
{
    if (term == m_term)
        return;
    m_term = term;
    emit changed();
}

void ResearchWorkspaceViewModel::setCaseSensitive(bool caseSensitive)
{
    if (caseSensitive == m_caseSensitive)
        return;
    m_caseSensitive = caseSensitive;
    emit changed();
}

// Counting needs the store to itself, so it waits for any running work. The term is trimmed only
// for this test; runCount() passes it on as typed.
bool ResearchWorkspaceViewModel::canCount() const
{
    return !m_store->isBusy() && !m_term.trimmed().isEmpty();
}

// Unlike a count, a find may run while the store is busy; only another find holds it back.
bool ResearchWorkspaceViewModel::canFind() const
{
    return !m_isSearching && !m_term.trimmed().isEmpty();
}

// Asks for no term, since the find it guards takes the term from the stored result.
bool ResearchWorkspaceViewModel::canFindResult() const
{
    return !m_isSearching && !m_store->isBusy();
}

QString ResearchWorkspaceViewModel::countSourceLabel(const QUuid& sourceID) const
{
    return researchSourceName(m_store->sources(), sourceID);
}

void ResearchWorkspaceViewModel::refreshCountCards()
{
    std::vector<ResearchCountCardListModel::Row> rows;
    if (const std::optional<ResearchDossier> selected = selectedDossier()) {
        // Walks backwards, so the count stored last is the first card. With no selection the rows
        // stay empty and clear the list.
        for (auto it = selected->counts.rbegin(); it != selected->counts.rend(); ++it) {
            ResearchCountCardListModel::Row row;
            row.id = it->id;
            row.term = QStringLiteral("\u201c") + it->term + QStringLiteral("\u201d");
            row.caseLabel = it->caseSensitive ? localized(QStringLiteral("Case sensitive"))
                                              : localized(QStringLiteral("Case insensitive"));
            row.total = QString::number(totalOf(*it));
            // Names are looked up anew at each refresh, one line per source, with the zeros kept.
            for (const ResearchSourceCount& count : it->counts)
                row.sources.push_back({countSourceLabel(count.sourceID), QString::number(count.count)});
            rows.push_back(std::move(row));
        }
    }
    m_countCards.setRows(std::move(rows));
}

// Counts the term named in the topic. It also puts the term into the search field, so the field
// shows what is being counted, and then takes the same path as a scan.
void ResearchWorkspaceViewModel::countTopicTerm()
{
    const std::optional<ResearchDossier> selected = selectedDossier();
    const std::optional<QString> term = selectedCountTerm();
    if (!selected || !term || m_store->isBusy())
        return;
    m_term = *term;
    // The topic's term is counted without regard to case, whatever the switch was set to before.
    m_caseSensitive = false;
    emit changed();
    runResearch(selected->id);
}

// Finds the places behind the counted answer. Term and case come from the stored result, so the
// find matches the way in which the count was made.
void ResearchWorkspaceViewModel::findResultOccurrences()
{
    const std::optional<ResearchCountResult> result = selectedMatchingCount();
    if (!result || !canFindResult())
        return;
    m_term = result->term;
    m_caseSensitive = result->caseSensitive;
    emit changed();
    // Starts at the first occurrence.
    startSearch(0, result->term, result->caseSensitive);
}

void ResearchWorkspaceViewModel::runCount()
{
    if (!canCount())
        return;
    m_store->counting().countOccurrences(m_term, m_caseSensitive);
}

void ResearchWorkspaceViewModel::requestCountDeletion(const QString& countID)
{
    const std::optional<ResearchDossier> selected = selectedDossier();
    // A busy store refuses the request before the confirmation is even raised.
    if (!selected || m_store->isBusy())
        return;
    const QUuid id(countID);
    // An unreadable or outdated id matches no count and is dropped.
    const auto found = std::ranges::find_if(selected->counts, [&](const ResearchCountResult& c) { return c.id == id; });
    if (found != selected->counts.end())
        setPendingDeletion(ResearchDeletionRequest::ofCount(selected->id, *found));
}

// --- find in sources ---

void ResearchWorkspaceViewModel::startSearch(qint64 offset, std::optional<QString> term,
                                             std::optional<bool> caseSensitive)
{
    // The selection and its source list are remembered now, to be compared with those in force
    // when the page arrives.
    const std::optional<QUuid> dossierID = m_store->selectedDossierID();
    std::optional<std::vector<QUuid>> sourceIDs;
    if (const std::optional<ResearchDossier> selected = selectedDossier())
        sourceIDs = selected->sourceIDs;
    // Paging and the find from a result pass their own term and case; without them the values in
    // the fields are used.
    const QString searched = term.value_or(m_term);
    const bool exact = caseSensitive.value_or(m_caseSensitive);
    const QUuid requestID = QUuid::createUuid();
    // Set before the search is handed out, because `done` may be called at once. A new id also
    // makes the answer to an earlier request stale.
    m_searchRequestID = requestID;
    m_isSearching = true;
    emit changed();

    QPointer<ResearchWorkspaceViewModel> self(this);
    // Carries everything it needs by value and holds the view model weakly, so an answer arriving
    // after the window is gone does nothing.
    const SearchDone done = [self, requestID, dossierID, sourceIDs](ResearchOutcome<ResearchTextSearch::Page> outcome) {
        if (self)
            self->finishSearch(requestID, dossierID, sourceIDs, std::move(outcome));
    };
    std::vector<ResearchSource> sources = m_store->selectedSources();
    // A search function given in the environment takes the place of the built-in one and must
    // report through the same callback.
    if (m_env.search) {
        m_env.search(searched, std::move(sources), exact, offset, done);
        return;
    }
    // The work gets copies of the term and sources and touches no member, so it does not depend on
    // the view model staying alive. The token lets the search be stopped.
    m_store->runDetached<ResearchTextSearch::Page>(
        [searched, sources = std::move(sources), exact, offset](std::stop_token token) {
            return ResearchCounting::searchSources(searched, sources, exact, offset, searchPageSize, token);
        },
        {}, done);
}

void ResearchWorkspaceViewModel::finishSearch(const QUuid& requestID, const std::optional<QUuid>& dossierID,
                                              const std::optional<std::vector<QUuid>>& sourceIDs,
                                              ResearchOutcome<ResearchTextSearch::Page> outcome)
{
    // The failure shows even when a newer request has taken over.
    if (!outcome.succeeded())
        m_store->setErrorMessage(ResearchStore::userMessage(outcome.error));
    // A newer request owns m_isSearching and the page now, so a late answer must leave both alone.
    if (m_searchRequestID != requestID)
        return;
    std::optional<std::vector<QUuid>> currentSources;
    if (const std::optional<ResearchDossier> selected = selectedDossier())
        currentSources = selected->sourceIDs;
    // Cleared even when the page is then dropped, or canFind() and the paging would stay blocked.
    m_isSearching = false;
    // The page is taken only for the same research with the same sources in the same order. If a
    // source was added during the search, the offsets and total would describe another set of
    // texts, and the old page is kept as it was.
    if (m_store->selectedDossierID() == dossierID && currentSources == sourceIDs) {
        // A failed search clears the page, so old matches do not stand under a new error.
        setSearchPage(outcome.succeeded() ? std::move(outcome.value) : std::nullopt);
        // How many, never what: for scripts that drive the window.
        if (m_searchPage)
            QuillmarshLog::app.debug(QStringLiteral("Research find shows %1 of %2 occurrences")
                                         .arg(m_searchPage->matches.size())
                                         .arg(m_searchPage->totalCount));
    }
    // Needed although setSearchPage() also emits, because a dropped page leaves only the end of
    // the search to announce.
    emit changed();
}

// The one place here where a page is set, so the page and the list of matches stay in step. No
// page empties the list.
void ResearchWorkspaceViewModel::setSearchPage(std::optional<ResearchTextSearch::Page> page)
{
    m_searchPage = std::move(page);
    m_searchMatches.setMatches(m_searchPage ? m_searchPage->matches : std::vector<ResearchTextSearch::Match>{});
    emit changed();
}

QString ResearchWorkspaceViewModel::searchHeading() const
{
    if (!m_searchPage)
        return {};
    // The term is filled in last, so a "%d" within it is left as typed.
    return localizedCount(QStringLiteral("%d exact occurrences of “%@”"), m_searchPage->totalCount)
        .replace(QStringLiteral("%d"), QString::number(m_searchPage->totalCount))
        .replace(QStringLiteral("%@"), m_searchPage->term);
}

bool ResearchWorkspaceViewModel::canSearchPrevious() const
{
    return m_searchPage && m_searchPage->offset > 0 && !m_isSearching;
}

// True while matches remain after those shown: offset 50 with 50 matches reaches 100, so a total
// of 120 has a next page and a total of 100 has none.
bool ResearchWorkspaceViewModel::canSearchNext() const
{
    return m_searchPage && !m_isSearching
           && m_searchPage->offset + static_cast<qint64>(m_searchPage->matches.size()) < m_searchPage->totalCount;
}

void ResearchWorkspaceViewModel::searchPrevious()
{
    // Steps back one full page but not below the start: if a page held 50, offset 30 would go to
    // 0. The shown page's term and case are used, so typing in the field does not change what is
    // being paged.
    if (canSearchPrevious())
        startSearch(std::max<qint64>(m_searchPage->offset - searchPageSize, 0), m_searchPage->term,
                    m_searchPage->caseSensitive);
}

void ResearchWorkspaceViewModel::searchNext()
{
    // The next page begins right after the last match shown, by the number really received and not
    // by the page size, so a short page leaves no gap.
    if (canSearchNext())
        startSearch(m_searchPage->offset + static_cast<qint64>(m_searchPage->matches.size()), m_searchPage->term,
                    m_searchPage->caseSensitive);
}

} // namespace qm
