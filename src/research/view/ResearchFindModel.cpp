// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchFindModel.h"

#include "core/LocalizedCount.h"
#include "core/QuillmarshLog.h"
#include "research/store/ResearchStore.h"
#include "research/view/ResearchSheetModel.h"
#include "research/view/ResearchWorkspaceSelection.h"
#include "research/store/ResearchCounting.h"
#include "research/store/ResearchUserFailure.h"

#include <QPointer>

#include <algorithm>

namespace qm {

// Runs one search at a time as far as the user can see and keeps the page it found. startSearch()
// notes a fresh request id, the dossier and its source ids, then hands the work to the given
// runner or, without one, to the store. finishSearch() compares those notes with the present state
// and decides whether the page is kept. Paging and opening a match work from the kept page, and
// setSearchPage() is the one place that replaces it, so the page and the match list stay in step.
ResearchFindModel::ResearchFindModel(ResearchWorkspaceSelection& selection, ResearchSheetModel& sheet,
                                     SearchRunner search, QObject* parent)
    : QObject(parent), m_selection(selection), m_store(&selection.store()), m_sheet(sheet), m_search(std::move(search))
{
}

void ResearchFindModel::clear()
{
    // Without a request id, an answer still on its way no longer matches in finishSearch() and is
    // dropped.
    m_searchRequestID.reset();
    // Lowered before setSearchPage(), which notifies, so listeners don't see an empty page with a
    // search still running.
    m_isSearching = false;
    setSearchPage(std::nullopt);
}

void ResearchFindModel::startSearch(qint64 offset, QString term, bool caseSensitive)
{
    const std::optional<QUuid> dossierID = m_store->selectedDossierID();
    // No value means no dossier was selected, which differs from a dossier with an empty list of
    // sources.
    std::optional<std::vector<QUuid>> sourceIDs;
    if (const std::optional<ResearchDossier> selected = m_selection.selectedDossier())
        sourceIDs = selected->sourceIDs;
    const QUuid requestID = QUuid::createUuid();
    // Replaces the id of any earlier search. That search isn't stopped, but its answer no longer
    // counts.
    m_searchRequestID = requestID;
    m_isSearching = true;
    m_selection.notify();

    QPointer<ResearchFindModel> self(this);
    const SearchDone done = [self, requestID, dossierID, sourceIDs](ResearchOutcome<ResearchTextSearch::Page> outcome) {
        if (self)
            self->finishSearch(requestID, dossierID, sourceIDs, std::move(outcome));
    };
    std::vector<ResearchSource> sources = m_store->selectedSources();
    if (m_search) {
        m_search(term, std::move(sources), caseSensitive, offset, done);
        return;
    }
    m_store->runDetached<ResearchTextSearch::Page>(
        [term, sources = std::move(sources), caseSensitive, offset](std::stop_token token) {
            // Uses only the values captured above, as it runs away from the main thread and must
            // not read this object's members.
            return ResearchCounting::searchSources(term, sources, caseSensitive, offset, searchPageSize, token);
        },
        {}, done);
}

void ResearchFindModel::finishSearch(const QUuid& requestID, const std::optional<QUuid>& dossierID,
                                     const std::optional<std::vector<QUuid>>& sourceIDs,
                                     ResearchOutcome<ResearchTextSearch::Page> outcome)
{
    // The failure shows even when a newer request has taken over.
    if (!outcome.succeeded())
        setResearchFailure(*m_store, outcome.error);
    // Only the latest request may end the searching state; an older answer returning here leaves
    // the newer search marked as running.
    if (m_searchRequestID != requestID)
        return;
    std::optional<std::vector<QUuid>> currentSources;
    if (const std::optional<ResearchDossier> selected = m_selection.selectedDossier())
        currentSources = selected->sourceIDs;
    // Lowered even when the page is dropped below, or the buttons would stay off after a change of
    // research.
    m_isSearching = false;
    // Both must be as they were at the start: the same research with a source added or removed, or
    // in another order, drops the page too.
    if (m_store->selectedDossierID() == dossierID && currentSources == sourceIDs) {
        // A failed search clears the page shown before.
        setSearchPage(outcome.succeeded() ? std::move(outcome.value) : std::nullopt);
        // How many, never what: for scripts that drive the window.
        if (m_searchPage)
            QuillmarshLog::app.debug(QStringLiteral("Research find shows %1 of %2 occurrences")
                                         .arg(m_searchPage->matches.size())
                                         .arg(m_searchPage->totalCount));
    }
    // Needed for the case where the page was dropped, since setSearchPage() didn't run and nothing
    // has announced the end of the search.
    m_selection.notify();
}

void ResearchFindModel::setSearchPage(std::optional<ResearchTextSearch::Page> page)
{
    m_searchPage = std::move(page);
    m_searchMatches.setMatches(m_searchPage ? m_searchPage->matches : std::vector<ResearchTextSearch::Match>{});
    m_selection.notify();
}

QString ResearchFindModel::searchHeading() const
{
    if (!m_searchPage)
        return {};
    return localizedCount(QStringLiteral("%d exact occurrences of “%@”"), m_searchPage->totalCount)
        .replace(QStringLiteral("%d"), QString::number(m_searchPage->totalCount))
        .replace(QStringLiteral("%@"), m_searchPage->term);
}

bool ResearchFindModel::canSearchPrevious() const
{
    return m_searchPage && m_searchPage->offset > 0 && !m_isSearching;
}

bool ResearchFindModel::canSearchNext() const
{
    // Compares the end of this page with the total. With 120 matches, offset 50 and 50 shown, 100
    // < 120 gives true; offset 100 and 20 shown, 120 < 120 gives false.
    return m_searchPage && !m_isSearching
           && m_searchPage->offset + static_cast<qint64>(m_searchPage->matches.size()) < m_searchPage->totalCount;
}

void ResearchFindModel::searchPrevious()
{
    // Goes back one page size but not below zero: offset 100 leads to 50, and offset 30 leads to
    // 0.
    if (canSearchPrevious())
        startSearch(std::max<qint64>(m_searchPage->offset - searchPageSize, 0), m_searchPage->term,
                    m_searchPage->caseSensitive);
}

void ResearchFindModel::searchNext()
{
    // Moves on by the number of matches shown, not by the page size, so a short page skips
    // nothing. The term and case come from the page, so editing the field doesn't alter the search
    // being paged.
    if (canSearchNext())
        startSearch(m_searchPage->offset + static_cast<qint64>(m_searchPage->matches.size()), m_searchPage->term,
                    m_searchPage->caseSensitive);
}

void ResearchFindModel::openSearchMatch(const QString& matchID)
{
    if (!m_searchPage)
        return;
    const auto match = std::ranges::find_if(m_searchPage->matches,
                                            [&](const ResearchTextSearch::Match& m) { return m.id == matchID; });
    // An id that isn't on the current page opens nothing. The range wants a start and a length, so
    // offsets 10 to 14 become 10 and 4, in UTF-16 units as QString counts them.
    if (match != m_searchPage->matches.end())
        m_sheet.setModal(ResearchModal::reader(
            match->sourceID,
            ResearchModal::Range{match->startUTF16Offset, match->endUTF16Offset - match->startUTF16Offset}));
}

} // namespace qm
