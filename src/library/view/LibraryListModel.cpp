// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/LibraryListModel.h"

#include "base/MainThread.h"
#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "core/PlaceholderFormat.h"
#include "library/HistoryStore.h"
#include "library/LibrarySearchInput.h"
#include "library/SemanticSearch.h"
#include "library/detail/HistoryRowText.h"
#include "library/view/LibraryListRows.h"
#include "library/view/LibraryLiteralMatching.h"
#include "library/view/LibraryRowTexts.h"
#include "ui/InterfaceLanguage.h"

#include <QPointer>

#include <algorithm>
#include <utility>

namespace qm {

namespace {

// The trimmed cache size kept after every ranking.
constexpr int rankingCacheEntries = 5000;
// The snippets the word matching makes of the texts it reads: about a
// screenful of rows, and never a copy of every matching text.
constexpr qsizetype snippetsFromMatching = 200;

std::optional<QUuid> uuidFromText(const QString& text)
{
    const QUuid id(text);
    return id.isNull() ? std::nullopt : std::optional<QUuid>(id);
}

QString idText(const QUuid& id)
{
    return id.isNull() ? QString() : id.toString(QUuid::WithoutBraces);
}

} // namespace

LibraryListModel::LibraryListModel(HistoryStore& store, Clock& clock, SemanticSearch* search, QObject* parent)
    : QAbstractListModel(parent)
    , m_store(store)
    , m_search(search)
    , m_searches(clock, searchDelay)
    , m_queryTexts(store)
    , m_snippets([self = QPointer<LibraryListModel>(this)](
                     const QUuid& id, const QString& query, LibrarySnippetReads::Snippet snippet) {
        postToMainThread([self, id, query, snippet = std::move(snippet)]() mutable {
            if (self)
                self->takeReadSnippet(id, query, std::move(snippet));
        });
    })
{
    // What the searches read of the items is taken again after any change
    // (the load's end included, which gives the listed items' texts up).
    connect(&m_store, &HistoryStore::itemsChanged, this, &LibraryListModel::forgetQueryTexts);
    connect(&m_store, &HistoryStore::isLoadingChanged, this, &LibraryListModel::forgetQueryTexts);
    m_queryTextsSlices.setSingleShot(true);
    m_queryTextsSlices.setInterval(0);
    connect(&m_queryTextsSlices, &QTimer::timeout, this, &LibraryListModel::takeQueryTextsSlice);
    // The rows read their items' fields: after a change every kept row may show another text.
    connect(&m_store, &HistoryStore::itemsChanged, this, [this] {
        m_factsTaken = false;
        refresh(RowTexts::mayHaveChanged);
    });
    InterfaceLanguage::followChanges(this, [this] {
        emit textsChanged();
        refresh();
        // A folder whose items carry no name for it is labelled in the language.
        announceRowTexts({Qt::DisplayRole, TitleRole, KindRole, DateLineRole});
    });
    m_hadItems = hasItems();
    const std::vector<std::size_t> shown = computeShown();
    indexFiltered(shown);
    m_rows = libraryListRows(m_store.items(), facts(), shown, m_expandedFolders);
    m_shownId = computeShownId();
    m_emptyText = emptyText();
}

LibraryListModel::~LibraryListModel()
{
    m_searches.stop();
    m_snippets.waitForDone();
}

int LibraryListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant LibraryListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size()))
        return {};
    const LibraryListRow& row = m_rows[static_cast<std::size_t>(index.row())];
    const HistoryItem* item = row.item;
    switch (role) {
    case IsFolderRole: return row.isFolder;
    case IdRole: return idText(row.id);
    case Qt::DisplayRole:
    // Only a folder may need the label looked up in the language.
    case TitleRole: return row.isFolder ? row.title(localized(QStringLiteral("Folder"))) : row.title();
    case SourceTypeRole: return item ? historySourceCaseName(item->sourceType) : QString();
    case CreatedAtRole: return item ? item->createdAt : row.newest ? row.newest->createdAt : QDateTime();
    case FolderIdRole: return idText(row.isFolder ? row.id : item ? item->folderID.value_or(QUuid()) : QUuid());
    case IndentedRole: return row.indented;
    case ItemCountRole: return row.itemCount;
    case ExpandedRole: return row.expanded;
    case SelectedRole: return !row.isFolder && row.id == m_shownId;
    default: return rowTextData(row, role);
    }
}

QVariant LibraryListModel::rowTextData(const LibraryListRow& row, int role) const
{
    const HistoryItem* item = row.item;
    if (item == nullptr)
        return role == HasSnippetRole ? QVariant(false) : QVariant(QString());
    switch (role) {
    case BadgeRole: return HistoryRowText::badgeText(*item);
    case KindRole: return HistoryRowText::kindLabel(*item);
    case PreviewRole: return HistoryRowText::plainPreview(*item);
    case DateLineRole: return libraryRowDateLine(*item);
    default: break;
    }
    const std::optional<StyledSnippet> snippet = snippetOf(*item);
    switch (role) {
    case HasSnippetRole: return snippet.has_value();
    case SnippetBeforeRole: return snippet ? snippet->before : QString();
    case SnippetHitRole: return snippet ? snippet->hit : QString();
    case SnippetAfterRole: return snippet ? snippet->after : QString();
    default: return {};
    }
}

// A row listed without its text shows the snippet made on a worker: only
// the rows shown ask, and none waits for a file.
std::optional<StyledSnippet> LibraryListModel::snippetOf(const HistoryItem& item) const
{
    if (item.hasBody())
        return styledSnippet(item, m_query);
    if (trimmedSpacesAndTabs(m_query).isEmpty())
        return std::nullopt;
    return m_snippets.snippetOf(item, m_store.directory(), m_query);
}

void LibraryListModel::takeReadSnippet(const QUuid& id, const QString& query, LibrarySnippetReads::Snippet snippet)
{
    if (!m_snippets.take(id, query == m_query, std::move(snippet)))
        return;
    if (const int row = rowOfItem(id); row >= 0)
        emit dataChanged(index(row), index(row), {HasSnippetRole, SnippetBeforeRole, SnippetHitRole, SnippetAfterRole});
}

void LibraryListModel::announceRowTexts(const QList<int>& roles)
{
    if (!m_rows.empty())
        emit dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1), roles);
}

QHash<int, QByteArray> LibraryListModel::roleNames() const
{
    return {{IsFolderRole, "isFolder"},     {IdRole, "itemId"},         {TitleRole, "title"},
            {SourceTypeRole, "sourceType"}, {CreatedAtRole, "createdAt"}, {FolderIdRole, "folderId"},
            {IndentedRole, "indented"},     {ItemCountRole, "itemCount"}, {ExpandedRole, "expanded"},
            {SelectedRole, "selected"},     {BadgeRole, "badge"},       {KindRole, "kind"},
            {PreviewRole, "preview"},       {DateLineRole, "dateLine"}, {HasSnippetRole, "hasSnippet"},
            {SnippetBeforeRole, "snippetBefore"}, {SnippetHitRole, "snippetHit"}, {SnippetAfterRole, "snippetAfter"}};
}

// ---- query, meaning, filter

void LibraryListModel::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    const bool wasEmpty = m_query.isEmpty();
    const bool hadRanking = m_rankedIDs.has_value();
    m_query = query;
    m_snippets.clear();
    emit queryChanged();
    updateLiteralMatches();
    updateSemanticRanking();
    // Once a word matching has arrived, the shown items follow its result
    // (or the ranking's), not the query's text, until the next one arrives:
    // a letter typed then changes no row, and costs no pass over the items.
    // Before any search answered the query, and until the titles are taken,
    // every item stays listed as it was: the titles filter them once taken.
    const bool unanswered = !m_query.isEmpty() && !m_literalMatchIDs && !m_rankedIDs && !hadRanking;
    if (unanswered && !m_queryTexts.isTaken()) {
        m_titlesAwaitTexts = true;
        awaitQueryTexts();
    } else if (wasEmpty != m_query.isEmpty() || !m_literalMatchIDs || hadRanking != m_rankedIDs.has_value()) {
        refresh();
    }
    announceRowTexts({HasSnippetRole, SnippetBeforeRole, SnippetHitRole, SnippetAfterRole});
}

void LibraryListModel::setSemantic(bool semantic)
{
    if (semantic == m_semantic)
        return;
    m_semantic = semantic;
    emit semanticChanged();
    updateSemanticRanking();
    refresh();
}

void LibraryListModel::setSourceFilter(std::optional<HistorySource> filter)
{
    if (filter == m_sourceFilter)
        return;
    m_sourceFilter = filter;
    emit sourceFilterChanged();
    refresh();
}

QString LibraryListModel::sourceFilterName() const
{
    return m_sourceFilter ? historySourceCaseName(*m_sourceFilter) : QString();
}

void LibraryListModel::setSourceFilterName(const QString& name)
{
    for (std::size_t i = 0; i < historySourceCaseNames.size(); ++i) {
        if (name == QLatin1String(historySourceCaseNames[i])) {
            setSourceFilter(static_cast<HistorySource>(i));
            return;
        }
    }
    setSourceFilter(std::nullopt);
}

// ---- background work

void LibraryListModel::forgetQueryTexts()
{
    m_queryTexts.forget();
    m_literalPlaces.reset();
    m_rankedPlaces.reset();
}

void LibraryListModel::awaitQueryTexts() const
{
    if (!m_queryTextsSlices.isActive())
        m_queryTextsSlices.start();
}

void LibraryListModel::takeQueryTextsSlice()
{
    // A query cleared meanwhile needs them no more: the pass waits for the next.
    if (!m_literalAwaitsTexts && !m_rankingAwaitsTexts && !m_titlesAwaitTexts)
        return;
    if (!m_queryTexts.takeSome()) {
        awaitQueryTexts();
        return;
    }
    const bool literal = std::exchange(m_literalAwaitsTexts, false);
    const bool ranking = std::exchange(m_rankingAwaitsTexts, false);
    const bool titles = std::exchange(m_titlesAwaitTexts, false);
    if (literal)
        updateLiteralMatches();
    if (ranking)
        updateSemanticRanking();
    if (titles)
        refresh();
}

void LibraryListModel::updateLiteralMatches()
{
    m_searches.cancel(LibrarySearchRuns::Search::literal);
    m_literalAwaitsTexts = false;
    const QString trimmed = trimmedSpacesAndTabs(m_query);
    if (trimmed.isEmpty()) {
        m_literalMatchIDs.reset();
        m_literalPlaces.reset();
        return;
    }
    // The snaps are taken once per change of the library, a slice per turn;
    // the run shares them, and starts once they are all taken.
    std::shared_ptr<const LibraryQuerySnaps> snaps = m_queryTexts.takeSome() ? m_queryTexts.snaps() : nullptr;
    if (!snaps) {
        m_literalAwaitsTexts = true;
        awaitQueryTexts();
        return;
    }
    QPointer<LibraryListModel> self(this);
    // The texts the list does not hold are read from the index while it holds exactly the listed items.
    const QString indexFile = m_store.indexIsCurrent() ? m_store.indexFile() : QString();
    m_searches.start(LibrarySearchRuns::Search::literal, [this, self, trimmed, query = m_query, snaps = std::move(snaps),
                                                             indexFile](std::stop_token token) {
        ++m_literalMatchRuns;
        // The rows of the first matches show their snippets at once; the
        // others, when shown, read theirs (LibrarySnippetReads).
        LibrarySnippetReads::MatchedSnippets snippets;
        const auto makeSnippet = [&](const QUuid& id, const QString& text) {
            const std::optional<std::size_t> position = snaps->positionOf(id);
            if (!position || snippets.size() >= snippetsFromMatching)
                return;
            HistoryItem read;
            read.text = text;
            snippets.insert(id, {*position, styledSnippet(read, query)});
        };
        // The titles and folders are searched in their folded bytes at once.
        const std::optional<std::vector<bool>> named = snaps->titles().holding(trimmed);
        auto ids = literalMatches(snaps->snaps(), trimmed, m_store.literalCandidates(), indexFile,
            [&] { return token.stop_requested(); },
            snaps->hasOutlined() ? makeSnippet : std::function<void(const QUuid&, const QString&)>(),
            named ? &*named : nullptr);
        // Where the matches are, so that the list need not look up every item.
        LibraryAnswerPlaces places = snaps->placesOf(ids);
        postToMainThread([self, token, snaps, ids = std::move(ids), places = std::move(places),
                             snippets = std::move(snippets)]() mutable {
            if (self && !token.stop_requested())
                self->applyLiteralMatches(std::move(ids), std::move(places), snippets, snaps);
        });
    });
}

void LibraryListModel::updateSemanticRanking()
{
    m_searches.cancel(LibrarySearchRuns::Search::ranking);
    m_rankingAwaitsTexts = false;
    if (!m_semantic || trimmedSpacesAndTabs(m_query).size() < 2) {
        m_rankedIDs.reset();
        m_rankedPlaces.reset();
        return;
    }
    if (m_search == nullptr)
        return;
    // The snaps are taken once per change of the library, a slice per turn
    // (the word matching's start takes this turn's); the first run after it
    // makes the inputs of them on its worker, and the later ones share those.
    std::shared_ptr<const LibraryQuerySnaps> snaps
        = m_queryTexts.isTaking() || !m_queryTexts.takeSome() ? nullptr : m_queryTexts.snaps();
    if (!snaps) {
        m_rankingAwaitsTexts = true;
        awaitQueryTexts();
        return;
    }
    QPointer<LibraryListModel> self(this);
    // While the index holds exactly the listed items, the search reads its
    // postings; while it is still being filled, what it holds so far and a
    // bounded scan of the other texts.
    const bool current = m_store.indexIsCurrent();
    const QString indexFile = current ? m_store.indexFile() : QString();
    const QString fillingFile = !current && m_store.indexIsBeingFilled() ? m_store.indexFile() : QString();
    m_searches.start(LibrarySearchRuns::Search::ranking, [search = m_search, self, query = m_query,
                                                             snaps = std::move(snaps), indexFile,
                                                             fillingFile](std::stop_token token) {
        const std::vector<LibrarySearchInput>& inputs = snaps->inputs();
        std::optional<std::vector<QUuid>> ids;
        bool incomplete = false;
        if (!fillingFile.isEmpty()) {
            if (auto partial = search->matchesWhileIndexing(query, inputs, fillingFile, token)) {
                ids = rankedItemIds(partial->matches);
                incomplete = partial->itemsLeftOut > 0;
            }
        }
        if (!ids && !token.stop_requested())
            ids = search->search(query, inputs, indexFile, token);
        search->trimCache(rankingCacheEntries, true);
        if (ids && ids->size() > static_cast<std::size_t>(maximumRanked))
            ids->resize(maximumRanked);
        LibraryAnswerPlaces places = ids ? snaps->placesOf(*ids) : LibraryAnswerPlaces{};
        postToMainThread([self, token, snaps, ids = std::move(ids), places = std::move(places), incomplete]() mutable {
            if (self && !token.stop_requested())
                self->applyRanking(std::move(ids), std::move(places), snaps, incomplete);
        });
    });
}

void LibraryListModel::applyLiteralMatches(QSet<QUuid> ids, LibraryAnswerPlaces places,
    const LibrarySnippetReads::MatchedSnippets& snippets, const std::shared_ptr<const LibraryQuerySnaps>& snaps)
{
    m_literalMatchIDs = std::move(ids);
    // After a change of the library the snippets may be of texts since
    // replaced, and the places of items elsewhere: the shown rows read their
    // snippets again, and the items are found by their ids.
    const bool current = m_queryTexts.areCurrent(snaps);
    if (current)
        m_snippets.addMatched(snippets, m_store.items());
    m_literalPlaces = current ? std::optional(std::move(places)) : std::nullopt;
    refresh();
    emit literalMatchesApplied();
}

void LibraryListModel::applyRanking(std::optional<std::vector<QUuid>> ids, LibraryAnswerPlaces places,
    const std::shared_ptr<const LibraryQuerySnaps>& snaps, bool incomplete)
{
    m_rankedIDs = std::move(ids);
    m_rankedPlaces = m_rankedIDs && m_queryTexts.areCurrent(snaps) ? std::optional(std::move(places)) : std::nullopt;
    m_rankingIncomplete = incomplete && m_rankedIDs;
    refresh();
    emit rankingApplied();
}

// ---- the shown items

// ---- selection

const HistoryItem* LibraryListModel::selectedItem() const
{
    if (m_filtered.empty())
        return nullptr;
    if (m_selection) {
        for (const HistoryItem* item : m_filtered) {
            if (item->id == *m_selection)
                return item;
        }
    }
    return m_filtered.front();
}

QUuid LibraryListModel::computeShownId() const
{
    if (m_filteredIds.empty())
        return {};
    if (m_selection && std::find(m_filteredIds.begin(), m_filteredIds.end(), *m_selection) != m_filteredIds.end())
        return *m_selection;
    return m_filteredIds.front();
}

QString LibraryListModel::selectedIdText() const
{
    return idText(m_shownId);
}

void LibraryListModel::setSelectedIdText(const QString& id)
{
    setSelection(uuidFromText(id));
}

void LibraryListModel::setSelection(std::optional<QUuid> id)
{
    if (id == m_selection)
        return;
    const QUuid previousShown = m_shownId;
    m_selection = id;
    m_shownId = computeShownId();
    markSelectionRows(previousShown);
    emit selectionChanged();
}

// When the selected item left the list, the first listed item is selected;
// whether the selection moved.
bool LibraryListModel::keepSelectionVisible()
{
    const std::vector<QUuid>& ids = m_filteredIds;
    if (m_selection && std::find(ids.begin(), ids.end(), *m_selection) != ids.end())
        return false;
    const std::optional<QUuid> next = ids.empty() ? std::nullopt : std::optional<QUuid>(ids.front());
    if (next == m_selection)
        return false;
    m_selection = next;
    return true;
}

void LibraryListModel::markSelectionRows(const QUuid& previous)
{
    const QUuid current = m_shownId;
    if (current == previous)
        return;
    for (const QUuid& id : {previous, current}) {
        if (const int row = rowOfItem(id); row >= 0)
            emit dataChanged(index(row), index(row), {SelectedRole});
    }
}

int LibraryListModel::rowOfItem(const QUuid& id) const
{
    if (id.isNull())
        return -1;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (!m_rows[i].isFolder && m_rows[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

void LibraryListModel::resetViewState()
{
    setQuery(QString());
    setSemantic(false);
    setSourceFilter(std::nullopt);
    if (!m_expandedFolders.isEmpty()) {
        m_expandedFolders.clear();
        refresh();
    }
    setSelection(std::nullopt);
}

void LibraryListModel::applyInitialSelection(std::optional<QUuid> requested)
{
    const auto& items = m_store.items();
    const auto held = [&](const QUuid& id) {
        return std::any_of(items.begin(), items.end(), [&](const HistoryItem& item) { return item.id == id; });
    };
    if (requested && held(*requested)) {
        setSelection(requested);
        return;
    }
    if (!m_selection)
        setSelection(items.empty() ? std::nullopt : std::optional<QUuid>(items.front().id));
}

void LibraryListModel::showItem(const QString& id)
{
    const std::optional<QUuid> wanted = uuidFromText(id);
    const auto& items = m_store.items();
    if (!wanted || std::none_of(items.begin(), items.end(), [&](const HistoryItem& item) { return item.id == *wanted; }))
        return;
    const auto& ids = m_filteredIds;
    if (std::find(ids.begin(), ids.end(), *wanted) == ids.end()) {
        setSourceFilter(std::nullopt);
        setQuery(QString());
    }
    setSelection(wanted);
}

// ---- folders and texts

void LibraryListModel::setFolderExpanded(const QString& folderId, bool expanded)
{
    const std::optional<QUuid> id = uuidFromText(folderId);
    if (!id || m_expandedFolders.contains(*id) == expanded)
        return;
    if (expanded)
        m_expandedFolders.insert(*id);
    else
        m_expandedFolders.remove(*id);
    refresh();
}

int LibraryListModel::folderItemCount(const QString& folderId) const
{
    const std::optional<QUuid> id = uuidFromText(folderId);
    if (!id)
        return 0;
    const auto& items = m_store.items();
    return static_cast<int>(
        std::count_if(items.begin(), items.end(), [&](const HistoryItem& item) { return item.folderID == id; }));
}

QString LibraryListModel::deleteFolderTitle(const QString& folderId) const
{
    const int count = folderItemCount(folderId);
    return formatPlaceholders(localizedCount(QStringLiteral("Delete folder (%d items)"), count), {QString::number(count)});
}

bool LibraryListModel::hasItems() const
{
    return !m_store.items().empty();
}

QString LibraryListModel::searchNote() const
{
    if (!m_semantic || m_query.isEmpty() || !m_rankedIDs || !m_rankingIncomplete)
        return {};
    return localized(QStringLiteral("The library is still being indexed: not every transcript is searched yet"));
}

QString LibraryListModel::emptyText() const
{
    if (!hasItems())
        return localized(QStringLiteral("No transcripts yet"));
    if (m_filtered.empty())
        return localized(QStringLiteral("No matching transcripts"));
    return {};
}

} // namespace qm
