// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"
#include "library/HistoryItemOutline.h"
#include "library/HistorySource.h"
#include "library/view/LibraryAnswerPlaces.h"
#include "library/LibraryItemFacts.h"
#include "library/view/LibraryListRow.h"
#include "library/view/LibraryQueryTexts.h"
#include "library/view/LibraryRowTexts.h"
#include "library/view/LibrarySearchRuns.h"
#include "library/view/LibrarySnippetReads.h"

#include <QAbstractListModel>
#include <QHash>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <optional>
#include <stop_token>
#include <vector>

namespace qm {

class HistoryStore;
struct HistoryItem;
class SemanticSearch;

// The library's list: the store's transcripts under the source filter and the
// search, items of a folder gathered under its header, and the one selected
// item kept visible. Word matching over the whole texts and the ranking by
// meaning each run on a worker 250 ms after the last change of the query,
// over copies taken on the main thread a slice per turn of the event loop
// once per change of the library; a newer query cancels them. The list
// changes a stretch of rows at a time, so a view keeps its other delegates.
// Main thread only.
class LibraryListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the library view")
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool semantic READ semantic WRITE setSemantic NOTIFY semanticChanged)
    // "" for all sources, else the case name of a source kind ("voiceMemo", ...).
    Q_PROPERTY(QString sourceFilter READ sourceFilterName WRITE setSourceFilterName NOTIFY sourceFilterChanged)
    // The shown item's id ("" when nothing is shown).
    Q_PROPERTY(QString selectedId READ selectedIdText WRITE setSelectedIdText NOTIFY selectionChanged)
    Q_PROPERTY(bool hasItems READ hasItems NOTIFY hasItemsChanged)
    Q_PROPERTY(int filteredCount READ filteredCount NOTIFY filteredChanged)
    // What the list says when it shows nothing; empty while it shows items.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY emptyTextChanged)
    // Beside a ranking by meaning that some items took no part in, as the
    // library is still being indexed; empty otherwise.
    Q_PROPERTY(QString searchNote READ searchNote NOTIFY searchNoteChanged)

public:
    enum Role {
        IsFolderRole = Qt::UserRole + 1,
        IdRole,
        TitleRole,
        SourceTypeRole,
        CreatedAtRole,
        FolderIdRole,
        IndentedRole,
        ItemCountRole,
        ExpandedRole,
        SelectedRole,
        // The texts of a transcript row (empty for a folder header).
        BadgeRole,
        KindRole,
        PreviewRole,
        DateLineRole,
        // The passage around the first hit of the query, as styled-text parts
        // already escaped; hasSnippet is false while the query has no hit.
        HasSnippetRole,
        SnippetBeforeRole,
        SnippetHitRole,
        SnippetAfterRole,
    };
    Q_ENUM(Role)

    static constexpr auto searchDelay = std::chrono::milliseconds(250);
    static constexpr int maximumRanked = 8;

    // Without `search` the ranking by meaning never produces a result and the
    // list keeps to word matching.
    LibraryListModel(HistoryStore& store, Clock& clock, SemanticSearch* search, QObject* parent = nullptr);
    ~LibraryListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString query() const { return m_query; }
    void setQuery(const QString& query);
    bool semantic() const { return m_semantic; }
    void setSemantic(bool semantic);
    Q_INVOKABLE void toggleSemantic() { setSemantic(!m_semantic); }
    std::optional<HistorySource> sourceFilter() const { return m_sourceFilter; }
    void setSourceFilter(std::optional<HistorySource> filter);
    QString sourceFilterName() const;
    void setSourceFilterName(const QString& name);

    // The selected id as chosen; the shown item may differ (see selectedItem).
    std::optional<QUuid> selection() const { return m_selection; }
    void setSelection(std::optional<QUuid> id);
    // The item shown in the detail: the selected one when it is listed, else
    // the first listed item, else none.
    const HistoryItem* selectedItem() const;
    QString selectedIdText() const;
    void setSelectedIdText(const QString& id);

    // Back to a fresh opening: no query, every source, word matching, every
    // folder collapsed and nothing selected.
    void resetViewState();
    // On first showing: selects `requested` when the store holds it, else
    // (when nothing is selected) the newest item.
    void applyInitialSelection(std::optional<QUuid> requested);
    // The main window asks for an item: when the search or the filter hides
    // it, both are cleared first. An id the store does not hold is ignored.
    Q_INVOKABLE void showItem(const QString& id);

    Q_INVOKABLE void setFolderExpanded(const QString& folderId, bool expanded);

    // How many items of the store belong to the folder, whatever the list shows.
    Q_INVOKABLE int folderItemCount(const QString& folderId) const;
    // "Delete folder (%d items)" with that count.
    Q_INVOKABLE QString deleteFolderTitle(const QString& folderId) const;

    bool hasItems() const;
    int filteredCount() const { return static_cast<int>(m_filtered.size()); }
    QString emptyText() const;
    QString searchNote() const;

    // The shown items in list order (folders not yet grouped).
    const std::vector<const HistoryItem*>& filteredItems() const { return m_filtered; }
    const std::vector<LibraryListRow>& rows() const { return m_rows; }
    // Word matchings that went past their wait; for tests and the benchmark.
    int literalMatchRuns() const { return m_literalMatchRuns.load(); }
    // How many times the searches' texts were taken from the store's items.
    int queryTextTakes() const { return m_queryTexts.takes(); }
    // Rebuilds every row with a model reset.
    void reset();

signals:
    void queryChanged();
    void semanticChanged();
    void sourceFilterChanged();
    void selectionChanged();
    void hasItemsChanged();
    void filteredChanged();
    void emptyTextChanged();
    void searchNoteChanged();
    void textsChanged();
    // A word matching or a ranking arrived and was applied.
    void literalMatchesApplied();
    void rankingApplied();

private:
    void updateLiteralMatches();
    void updateSemanticRanking();
    // The searches' texts are being taken: the next slice on a later turn.
    void awaitQueryTexts() const;
    void takeQueryTextsSlice();
    void applyLiteralMatches(QSet<QUuid> ids, LibraryAnswerPlaces places,
        const LibrarySnippetReads::MatchedSnippets& snippets, const std::shared_ptr<const LibraryQuerySnaps>& snaps);
    void takeReadSnippet(const QUuid& id, const QString& query, LibrarySnippetReads::Snippet snippet);
    void applyRanking(std::optional<std::vector<QUuid>> ids, LibraryAnswerPlaces places,
        const std::shared_ptr<const LibraryQuerySnaps>& snaps, bool incomplete);
    // The library changed: the snaps and the answers' places are of the items before.
    void forgetQueryTexts();

    // Whether the rows kept by a refresh may show other texts than before:
    // after a change of the store's items, whose fields the rows read.
    enum class RowTexts { kept, mayHaveChanged };

    // The store's items as they are now (taken again after a change).
    const LibraryItemFacts& facts() const;
    // The places in the store's items of the shown items, in list order.
    std::vector<std::size_t> computeShown() const;
    // The shown items by the answers' places, without a look at every
    // item; none when no answer holds places of the items as they are.
    std::optional<std::vector<std::size_t>> shownByPlaces() const;
    // Recomputes the shown items and updates the rows in place.
    void refresh(RowTexts texts = RowTexts::kept);
    void updateRows(std::vector<LibraryListRow> rows, RowTexts texts);
    bool keepSelectionVisible();
    void markSelectionRows(const QUuid& previous);
    // Every row's texts changed (a new query or interface language).
    void announceRowTexts(const QList<int>& roles);
    QVariant rowTextData(const LibraryListRow& row, int role) const;
    std::optional<StyledSnippet> snippetOf(const HistoryItem& item) const;
    void indexFiltered(const std::vector<std::size_t>& shown);
    int rowOfItem(const QUuid& id) const;
    // The id of the item the detail shows (selectedItem), kept in m_shownId.
    QUuid computeShownId() const;

    HistoryStore& m_store;
    SemanticSearch* m_search;
    LibrarySearchRuns m_searches;
    mutable LibraryQueryTexts m_queryTexts; // taken again at each change of the library
    // Takes the next slice of the searches' texts; then the searches and the
    // title filter that waited for them go on.
    mutable QTimer m_queryTextsSlices;
    bool m_literalAwaitsTexts = false;
    bool m_rankingAwaitsTexts = false;
    mutable bool m_titlesAwaitTexts = false;

    QString m_query;
    bool m_semantic = false;
    std::optional<HistorySource> m_sourceFilter;
    std::optional<QUuid> m_selection;
    std::optional<QSet<QUuid>> m_literalMatchIDs;
    std::optional<std::vector<QUuid>> m_rankedIDs;
    // Where the answers' items are while the library is as they found it.
    std::optional<LibraryAnswerPlaces> m_literalPlaces;
    std::optional<LibraryAnswerPlaces> m_rankedPlaces;
    bool m_rankingIncomplete = false; // some items took no part: still indexing
    std::atomic<int> m_literalMatchRuns = 0;
    QSet<QUuid> m_expandedFolders;

    mutable LibraryItemFacts m_facts; // taken again at each change of the library
    mutable bool m_factsTaken = false;
    std::vector<const HistoryItem*> m_filtered;
    std::vector<QUuid> m_filteredIds;
    QUuid m_shownId; // read by every row's data()
    // The snippets of shown rows whose item is listed without its text;
    // showing a row (const) may start reading one.
    mutable LibrarySnippetReads m_snippets;
    std::vector<LibraryListRow> m_rows;
    QString m_emptyText;
    QString m_searchNote;
    bool m_hadItems = false;
};

} // namespace qm
