// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryStoreFixture.h"
#include "core/settings/SettingsKeys.h"
#include "library/view/LibraryListModel.h"
#include "library/view/LibraryLiteralMatching.h"
#include "library/view/LibraryQueryTexts.h"
#include "library/LibraryDateText.h"
#include "library/LibraryIndex.h"
#include "library/SemanticSearch.h"
#include "resources/LocalComputeCoordinator.h"
#include "support/EventLoop.h"
#include "support/SettlingClock.h"

#include <QSignalSpy>

#include <algorithm>

namespace qm::test {
namespace {

using namespace std::chrono_literals;

class LibraryListModelTest : public HistoryStoreFixture {
protected:
    SettlingClock searchClock;

    // The fixture's library folder and the index beside it belong to the
    // whole test process: each case starts from an empty library, not from
    // the records the cases before it wrote.
    void SetUp() override
    {
        QDir(directory).removeRecursively();
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(LibraryIndex::defaultFile() + QLatin1String(suffix));
    }

    HistoryItem sourced(const QString& name, qint64 secondsAgo, HistorySource source,
                        std::optional<QString> folder = std::nullopt)
    {
        HistoryItem result = item(name, secondsAgo, std::move(folder));
        result.sourceType = source;
        return result;
    }

    // `count` files named "take N", each with `text` and its number after it.
    void storeTakes(int count, const QString& text)
    {
        for (int i = 0; i < count; ++i) {
            HistoryItem made = sourced(QStringLiteral("take %1").arg(i), 10 + i, HistorySource::file);
            made.text = text + QLatin1Char(' ') + QString::number(i);
            stored(made);
        }
    }

    std::unique_ptr<LibraryListModel> modelOver(HistoryStore& store)
    {
        return std::make_unique<LibraryListModel>(store, searchClock, nullptr);
    }

    // Lets the pending word matching pass its wait and applies its result.
    void finishMatching(LibraryListModel& model)
    {
        QSignalSpy applied(&model, &LibraryListModel::literalMatchesApplied);
        searchClock.advance(LibraryListModel::searchDelay);
        ASSERT_TRUE(applied.wait(10000));
    }

    static QStringList titles(const LibraryListModel& model)
    {
        QStringList result;
        for (const auto& row : model.rows())
            result.append((row.indented ? QStringLiteral("  ") : QString()) + row.title());
        return result;
    }
};

TEST_F(LibraryListModelTest, TypingWithinTheDelayRunsOnlyTheLastQuery)
{
    HistoryItem abc = stored(item(QStringLiteral("Notes"), 10));
    abc.text = QStringLiteral("the abc of it");
    stored(abc);
    HistoryItem ab = stored(item(QStringLiteral("Other"), 20));
    ab.text = QStringLiteral("only ab here");
    stored(ab);
    auto store = loadedStore();
    auto model = modelOver(*store);
    QSignalSpy applied(model.get(), &LibraryListModel::literalMatchesApplied);

    model->setQuery(QStringLiteral("a"));
    searchClock.advance(100ms);
    model->setQuery(QStringLiteral("ab"));
    searchClock.advance(100ms);
    model->setQuery(QStringLiteral("abc"));
    // Until the matching arrives the list filters by title and folder only.
    EXPECT_TRUE(model->rows().empty());
    finishMatching(*model);
    test::drainMainThread();

    EXPECT_EQ(model->literalMatchRuns(), 1);
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(titles(*model), QStringList{QStringLiteral("Notes")});
}

TEST_F(LibraryListModelTest, WordMatchingSearchesWholeTextsLiterally)
{
    HistoryItem accented = item(QStringLiteral("Morning"), 10);
    accented.text = QStringLiteral("we met at the café");
    stored(accented);
    HistoryItem plain = item(QStringLiteral("Evening"), 20);
    plain.text = QStringLiteral("a CAFE downtown");
    stored(plain);
    auto store = loadedStore();
    auto model = modelOver(*store);

    model->setQuery(QStringLiteral("cafe"));
    finishMatching(*model);
    EXPECT_EQ(titles(*model), QStringList{QStringLiteral("Evening")});
}

TEST_F(LibraryListModelTest, FoldersComeFirstByTheirNewestItemThenLooseItems)
{
    stored(item(QStringLiteral("loose new"), 10));
    stored(item(QStringLiteral("a old"), 50, QStringLiteral("A")));
    stored(item(QStringLiteral("a new"), 5, QStringLiteral("A")));
    stored(item(QStringLiteral("b only"), 20, QStringLiteral("B")));
    stored(item(QStringLiteral("loose old"), 30));
    auto store = loadedStore();
    auto model = modelOver(*store);

    EXPECT_EQ(titles(*model), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("loose new"),
                                           QStringLiteral("loose old")}));
    const QUuid folderA = QUuid::createUuidV5(QUuid(), QStringLiteral("A"));
    model->setFolderExpanded(folderA.toString(QUuid::WithoutBraces), true);
    EXPECT_EQ(titles(*model), (QStringList{QStringLiteral("A"), QStringLiteral("  a new"), QStringLiteral("  a old"),
                                           QStringLiteral("B"), QStringLiteral("loose new"),
                                           QStringLiteral("loose old")}));
    EXPECT_EQ(model->rows().front().itemCount, 2);
}

// A folder header reads its label and date from its items, and a folder
// whose items name it not is labelled in the interface language.
TEST_F(LibraryListModelTest, AFolderHeaderShowsItsItemsLabelAndDateInTheLanguage)
{
    HistoryItem unnamed = item(QStringLiteral("kept"), 40);
    unnamed.folderID = QUuid::createUuidV5(QUuid(), QStringLiteral("unnamed"));
    stored(unnamed);
    stored(item(QStringLiteral("newer"), 5, QStringLiteral("Named")));
    stored(item(QStringLiteral("older"), 50, QStringLiteral("Named")));
    auto store = loadedStore();
    auto model = modelOver(*store);
    const auto shown = [&](int row, int role) { return model->data(model->index(row), role); };

    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(shown(0, LibraryListModel::TitleRole).toString(), QStringLiteral("Named"));
    EXPECT_EQ(shown(0, LibraryListModel::CreatedAtRole).toDateTime(), clock.addSecs(-5));
    EXPECT_EQ(shown(0, LibraryListModel::ItemCountRole).toInt(), 2);
    EXPECT_EQ(shown(1, LibraryListModel::TitleRole).toString(), QStringLiteral("Folder"));
    EXPECT_EQ(shown(1, LibraryListModel::CreatedAtRole).toDateTime(), clock.addSecs(-40));

    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("ru"));
    const bool titleAnnounced = std::any_of(changed.begin(), changed.end(), [](const QList<QVariant>& arguments) {
        return arguments.at(1).toModelIndex().row() >= 1
            && arguments.at(2).value<QList<int>>().contains(LibraryListModel::TitleRole);
    });
    EXPECT_TRUE(titleAnnounced);
    EXPECT_EQ(shown(1, LibraryListModel::TitleRole).toString(), QStringLiteral("Папка"));
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("en"));
}

TEST_F(LibraryListModelTest, SourceFilterKeepsOneKind)
{
    stored(sourced(QStringLiteral("memo"), 10, HistorySource::voiceMemo));
    stored(sourced(QStringLiteral("dictated"), 20, HistorySource::dictation));
    stored(sourced(QStringLiteral("link"), 30, HistorySource::url));
    stored(sourced(QStringLiteral("dictated too"), 40, HistorySource::dictation));
    auto store = loadedStore();
    auto model = modelOver(*store);

    const struct {
        QString filter;
        QStringList shown;
    } cases[] = {
        {QStringLiteral("dictation"), {QStringLiteral("dictated"), QStringLiteral("dictated too")}},
        {QStringLiteral("file"), {}},
        {QStringLiteral("url"), {QStringLiteral("link")}},
        {QString(),
         {QStringLiteral("memo"), QStringLiteral("dictated"), QStringLiteral("link"), QStringLiteral("dictated too")}},
    };
    for (const auto& c : cases) {
        model->setSourceFilterName(c.filter);
        EXPECT_EQ(model->sourceFilterName(), c.filter);
        EXPECT_EQ(titles(*model), c.shown) << c.filter.toStdString();
    }
}

TEST_F(LibraryListModelTest, SelectionStaysWhileVisibleAndMovesWhenItsItemGoes)
{
    const HistoryItem first = stored(sourced(QStringLiteral("first"), 10, HistorySource::file));
    const HistoryItem second = stored(sourced(QStringLiteral("second"), 20, HistorySource::dictation));
    const HistoryItem third = stored(sourced(QStringLiteral("third"), 30, HistorySource::dictation));
    auto store = loadedStore();
    auto model = modelOver(*store);
    model->applyInitialSelection(std::nullopt);
    EXPECT_EQ(model->selection(), first.id);

    model->setSelection(second.id);
    model->setSourceFilter(HistorySource::dictation);
    EXPECT_EQ(model->selection(), second.id);

    // Removing the selected item removes its row alone and selects the first shown one.
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
    ASSERT_TRUE(store->deleteItems({second.id}, QStringLiteral("label")));
    EXPECT_EQ(model->selection(), third.id);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_TRUE(model->data(model->index(0), LibraryListModel::SelectedRole).toBool());

    // Asking for an item the filter hides clears the filter first.
    model->showItem(first.id.toString());
    EXPECT_EQ(model->sourceFilter(), std::nullopt);
    EXPECT_EQ(model->selection(), first.id);
}

TEST_F(LibraryListModelTest, EmptyListSaysWhetherTheSearchHidesEverything)
{
    auto emptyStore = loadedStore();
    auto emptyModel = modelOver(*emptyStore);
    EXPECT_EQ(emptyModel->emptyText(), QStringLiteral("No transcripts yet"));
    emptyModel.reset();
    emptyStore.reset();

    stored(sourced(QStringLiteral("memo"), 10, HistorySource::voiceMemo));
    auto store = loadedStore();
    auto model = modelOver(*store);
    EXPECT_EQ(model->emptyText(), QString());
    QSignalSpy emptyChanged(model.get(), &LibraryListModel::emptyTextChanged);

    model->setSourceFilter(HistorySource::url);
    EXPECT_EQ(model->emptyText(), QStringLiteral("No matching transcripts"));
    EXPECT_EQ(model->selectedIdText(), QString());
    EXPECT_EQ(emptyChanged.count(), 1);
}

TEST_F(LibraryListModelTest, FolderDeletionCountsEveryItemOfTheFolder)
{
    stored(item(QStringLiteral("kept in view"), 10, QStringLiteral("Trip")));
    stored(item(QStringLiteral("hidden by search"), 20, QStringLiteral("Trip")));
    stored(item(QStringLiteral("hidden too"), 30, QStringLiteral("Trip")));
    auto store = loadedStore();
    auto model = modelOver(*store);
    const QString folder = QUuid::createUuidV5(QUuid(), QStringLiteral("Trip")).toString(QUuid::WithoutBraces);

    model->setQuery(QStringLiteral("kept"));
    finishMatching(*model);
    ASSERT_EQ(model->rows().size(), 1u);
    EXPECT_EQ(model->rows().front().itemCount, 1);
    EXPECT_EQ(model->folderItemCount(folder), 3);
    EXPECT_EQ(model->deleteFolderTitle(folder), QStringLiteral("Delete folder (3 items)"));
}

TEST_F(LibraryListModelTest, RankingByMeaningShowsAtMostEightItemsAndFallsBackWhenNoneIsShown)
{
    for (int i = 0; i < 12; ++i) {
        HistoryItem made = sourced(QStringLiteral("take %1").arg(i), 10 + i, HistorySource::file);
        made.text = QStringLiteral("the harbour crane lifted crate %1 onto the harbour quay").arg(i);
        stored(made);
    }
    // Only its folder name holds the words, which the ranking does not search.
    HistoryItem filed = sourced(QStringLiteral("notes"), 100, HistorySource::dictation, QStringLiteral("Harbour crane team"));
    filed.text = QStringLiteral("unrelated words");
    stored(filed);
    auto store = loadedStore();
    auto coordinator = LocalComputeCoordinator::create();
    SemanticSearch search(SemanticSearch::Options{std::nullopt, nullptr, {}}, *coordinator);
    LibraryListModel model(*store, searchClock, &search);
    QSignalSpy ranked(&model, &LibraryListModel::rankingApplied);

    model.setSemantic(true);
    model.setQuery(QStringLiteral("harbour crane"));
    searchClock.advance(LibraryListModel::searchDelay);
    ASSERT_TRUE(ranked.wait(10000));
    EXPECT_GE(model.filteredCount(), 1);
    EXPECT_LE(model.filteredCount(), LibraryListModel::maximumRanked);

    // No ranked item is a dictation: the word matches of that kind are shown.
    EXPECT_TRUE(QM_PUMP_UNTIL(model.literalMatchRuns() == 1));
    test::drainMainThread();
    model.setSourceFilter(HistorySource::dictation);
    ASSERT_EQ(model.filteredItems().size(), 1u);
    EXPECT_EQ(model.filteredItems().front()->id, filed.id);
}

// While the store's index holds exactly the listed items the ranking reads
// its postings, and shows what a ranking over the texts shows; an edit that
// reached the index is ranked by its new text.
TEST_F(LibraryListModelTest, RankingReadsTheIndexWhileItHoldsTheListedItems)
{
    storeTakes(12, QStringLiteral("the harbour crane lifted a crate onto the quay"));
    auto store = loadedStore();
    store->waitForIndex();
    ASSERT_TRUE(store->indexIsCurrent());
    auto coordinator = LocalComputeCoordinator::create();
    SemanticSearch search(SemanticSearch::Options{std::nullopt, nullptr, {}}, *coordinator);
    SemanticSearch overTexts(SemanticSearch::Options{std::nullopt, nullptr, {}}, *coordinator);
    LibraryListModel model(*store, searchClock, &search);
    QSignalSpy ranked(&model, &LibraryListModel::rankingApplied);
    const auto rankedIds = [&] {
        std::vector<QUuid> ids;
        for (const HistoryItem* item : model.filteredItems())
            ids.push_back(item->id);
        return ids;
    };
    const auto textRanking = [&] {
        std::vector<LibrarySearchInput> inputs;
        for (const HistoryItem& listed : store->items())
            inputs.push_back(LibrarySearchInput::of(listed));
        return overTexts.search(QStringLiteral("harbour crane"), inputs).value_or(std::vector<QUuid>{});
    };

    model.setSemantic(true);
    model.setQuery(QStringLiteral("harbour crane"));
    searchClock.advance(LibraryListModel::searchDelay);
    ASSERT_TRUE(ranked.wait(10000));
    EXPECT_EQ(search.indexedSearches(), 1u);
    EXPECT_EQ(rankedIds(), textRanking());

    HistoryItem edited = store->items().back();
    edited.text = QStringLiteral("harbour crane harbour crane harbour crane");
    ASSERT_TRUE(store->update(edited));
    store->waitForIndex();
    model.setQuery(QStringLiteral("harbour crane "));
    searchClock.advance(LibraryListModel::searchDelay);
    ASSERT_TRUE(ranked.wait(10000));
    EXPECT_EQ(search.indexedSearches(), 2u);
    ASSERT_FALSE(rankedIds().empty());
    EXPECT_EQ(rankedIds().front(), edited.id);
    EXPECT_EQ(rankedIds(), textRanking());
}

// Typing runs a query at every letter: what the searches read of the items
// is taken from the store once per change of the library, not per query, and
// a change is seen by the next query.
TEST_F(LibraryListModelTest, QueriesTakeTheItemsOncePerChangeOfTheLibrary)
{
    storeTakes(3, QStringLiteral("the harbour crane lifted crate"));
    auto store = loadedStore();
    auto coordinator = LocalComputeCoordinator::create();
    SemanticSearch search(SemanticSearch::Options{std::nullopt, nullptr, {}}, *coordinator);
    LibraryListModel model(*store, searchClock, &search);
    model.setSemantic(true);
    for (const char* typed : {"ha", "har", "harb", "harbo", "harbou", "harbour"})
        model.setQuery(QString::fromLatin1(typed));
    EXPECT_EQ(model.queryTextTakes(), 1); // the snaps both searches share and the folded titles, in one pass

    HistoryItem edited = store->items().front();
    edited.text = QStringLiteral("a seagull on the pier");
    ASSERT_TRUE(store->update(edited));
    model.setSemantic(false);
    for (const char* typed : {"seag", "seagu", "seagull"})
        model.setQuery(QString::fromLatin1(typed));
    EXPECT_EQ(model.queryTextTakes(), 2);
    finishMatching(model);
    ASSERT_EQ(model.filteredItems().size(), 1u);
    EXPECT_EQ(model.filteredItems().front()->id, edited.id);
}

// The searches' texts are taken a slice at a time, each ending at its
// budget: nothing is handed out before the last, a store whose items changed
// between two slices is taken again from its first item, and what is handed
// out is every item as it is then.
TEST_F(LibraryListModelTest, TheSearchesTextsAreTakenASliceAtATime)
{
    auto store = loadedStore();
    for (int i = 0; i < 1500; ++i)
        store->insertAtFront(sourced(QStringLiteral("take %1").arg(i), 10 + i, HistorySource::file));
    LibraryQueryTexts texts(*store);
    EXPECT_FALSE(texts.takeSome(0ms));
    EXPECT_EQ(texts.snaps(), nullptr);
    std::vector<std::size_t> positions{0, 1, 2};
    EXPECT_FALSE(texts.keepTitlesOrFoldersHolding(positions, QStringLiteral("harbour")));
    EXPECT_EQ(positions.size(), 3u) << "nothing filtered before the titles are taken";

    store->insertAtFront(sourced(QStringLiteral("Harbour walk"), 1, HistorySource::file));
    int slices = 1;
    while (!texts.takeSome(0ms))
        ++slices;
    EXPECT_GE(slices, 3) << "1,501 items, a slice of some hundreds at a time";
    EXPECT_EQ(texts.takes(), 1);
    const auto snaps = texts.snaps();
    ASSERT_NE(snaps, nullptr);
    ASSERT_EQ(snaps->snaps().size(), store->items().size());
    for (std::size_t i = 0; i < store->items().size(); i += 250)
        EXPECT_EQ(snaps->snaps()[i].id, store->items()[i].id);
    positions = {0, 1, 2};
    EXPECT_TRUE(texts.keepTitlesOrFoldersHolding(positions, QStringLiteral("harbour")));
    EXPECT_EQ(positions, std::vector<std::size_t>{0});

    texts.forget();
    EXPECT_FALSE(texts.isTaken());
    EXPECT_TRUE(texts.takeSome(1s));
    EXPECT_EQ(texts.takes(), 2);
}

// A row carries its badge, kind, preview and date line; while the query hits
// its text, the passage around the hit in escaped pieces, so markup written in
// a transcript never styles the row. A new query re-announces the pieces.
TEST_F(LibraryListModelTest, RowsCarryTheirTextsAndAnEscapedSnippet)
{
    HistoryItem talk = sourced(QStringLiteral("talk.mp3"), 10, HistorySource::file);
    talk.language = QStringLiteral("en");
    talk.text = QStringLiteral("Opening <b>remarks</b>, then the budget & a vote.");
    stored(talk);
    HistoryItem note = sourced(QStringLiteral("Reminder"), 20, HistorySource::dictation);
    note.language = QString();
    stored(note);
    auto store = loadedStore();
    auto model = modelOver(*store);
    const auto role = [&](int row, int which) { return model->data(model->index(row), which); };

    EXPECT_EQ(role(0, LibraryListModel::BadgeRole).toString(), QStringLiteral("MP3"));
    EXPECT_EQ(role(0, LibraryListModel::KindRole).toString(), QStringLiteral("Text"));
    EXPECT_EQ(role(0, LibraryListModel::PreviewRole).toString(), talk.text);
    EXPECT_EQ(role(0, LibraryListModel::DateLineRole).toString(), QStringLiteral("EN · ") + libraryDateText(talk.createdAt));
    EXPECT_EQ(role(1, LibraryListModel::BadgeRole).toString(), QStringLiteral("TXT"));
    EXPECT_EQ(role(1, LibraryListModel::DateLineRole).toString(), libraryDateText(note.createdAt));
    EXPECT_FALSE(role(0, LibraryListModel::HasSnippetRole).toBool());

    // A query that keeps the row listed re-announces its snippet at once.
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    model->setQuery(QStringLiteral("a"));
    EXPECT_TRUE(std::any_of(changed.begin(), changed.end(), [](const QList<QVariant>& arguments) {
        return arguments.at(2).value<QList<int>>().contains(LibraryListModel::SnippetHitRole);
    }));
    finishMatching(*model);
    model->setQuery(QStringLiteral("budget"));
    finishMatching(*model);
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_TRUE(role(0, LibraryListModel::HasSnippetRole).toBool());
    EXPECT_EQ(role(0, LibraryListModel::SnippetBeforeRole).toString(),
              QStringLiteral("…ning &lt;b&gt;remarks&lt;/b&gt;, then the "));
    EXPECT_EQ(role(0, LibraryListModel::SnippetHitRole).toString(), QStringLiteral("budget"));
    EXPECT_EQ(role(0, LibraryListModel::SnippetAfterRole).toString(), QStringLiteral(" &amp; a vote."));
}

// The rows read their items' fields, and the store replaces its items at
// every change: whatever a view reads while it hears of the change names an
// item the store now holds, and a kept row whose item changed is announced
// in one stretch with its neighbours.
TEST_F(LibraryListModelTest, RowsReadOnlyTheItemsTheStoreHolds)
{
    const HistoryItem first = stored(item(QStringLiteral("first"), 10));
    const HistoryItem second = stored(item(QStringLiteral("second"), 20));
    stored(item(QStringLiteral("third"), 30));
    stored(item(QStringLiteral("fourth"), 40));
    auto store = loadedStore();
    auto model = modelOver(*store);
    QStringList stale;
    const auto readEveryRow = [&] {
        const QStringList held = names(*store);
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString title = model->data(model->index(row), LibraryListModel::TitleRole).toString();
            if (!title.isEmpty() && !held.contains(title))
                stale.append(title);
        }
    };
    for (const auto signal : {&QAbstractItemModel::rowsAboutToBeRemoved, &QAbstractItemModel::rowsRemoved,
             &QAbstractItemModel::rowsAboutToBeInserted, &QAbstractItemModel::rowsInserted})
        QObject::connect(model.get(), signal, model.get(), readEveryRow);
    QObject::connect(model.get(), &QAbstractItemModel::dataChanged, model.get(), readEveryRow);
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);

    HistoryItem renamed = first;
    renamed.sourceName = QStringLiteral("first, renamed");
    ASSERT_TRUE(store->update(renamed));
    ASSERT_TRUE(removeAndWait(*store, {second.id}, QStringLiteral("label")));

    EXPECT_TRUE(stale.isEmpty()) << stale.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(titles(*model), (QStringList{QStringLiteral("first, renamed"), QStringLiteral("third"), QStringLiteral("fourth")}));
    // The edit announced the four kept rows at once.
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.front().at(0).value<QModelIndex>().row(), 0);
    EXPECT_EQ(changed.front().at(1).value<QModelIndex>().row(), 3);
}

// Once the word matching of a query has arrived, the list shows its result
// until the next one: a letter typed meanwhile inserts, removes and changes
// no row but for the snippets, which follow the query.
TEST_F(LibraryListModelTest, ALetterTypedAfterTheMatchesArrivedLeavesTheRows)
{
    storeTakes(3, QStringLiteral("harbour crane"));
    stored(item(QStringLiteral("elsewhere"), 100));
    auto store = loadedStore();
    auto model = modelOver(*store);
    model->setQuery(QStringLiteral("harb"));
    finishMatching(*model);
    ASSERT_EQ(model->rowCount(), 3);
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy filtered(model.get(), &LibraryListModel::filteredChanged);

    model->setQuery(QStringLiteral("harbx"));
    EXPECT_EQ(inserted.count() + removed.count() + filtered.count(), 0);
    for (const QList<QVariant>& arguments : changed)
        EXPECT_TRUE(arguments.at(2).value<QList<int>>().contains(LibraryListModel::SnippetHitRole));
    // The new query's matching then finds none.
    finishMatching(*model);
    EXPECT_EQ(model->rowCount(), 0);
}

// The list finds an answer's items by their places in the store's items
// while the library is as the search found it, and by their ids after a
// change has moved them: either way the same items, under the source filter.
TEST_F(LibraryListModelTest, AnAnswerShowsItsOwnItemsBeforeAndAfterTheLibraryMovesThem)
{
    std::vector<QUuid> harbour;
    for (int i = 0; i < 6; ++i) {
        HistoryItem made = sourced(QStringLiteral("take %1").arg(i), 10 + i,
            i % 2 == 0 ? HistorySource::file : HistorySource::dictation);
        made.text = i % 3 == 2 ? QStringLiteral("a quiet field") : QStringLiteral("the harbour crane %1").arg(i);
        stored(made);
        if (i % 3 != 2)
            harbour.push_back(made.id);
    }
    auto store = loadedStore();
    auto model = modelOver(*store);
    const auto shownIds = [&] {
        std::vector<QUuid> ids;
        for (const HistoryItem* shown : model->filteredItems())
            ids.push_back(shown->id);
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    const auto expected = [&](std::optional<HistorySource> source) {
        std::vector<QUuid> ids;
        for (const HistoryItem& listed : store->items()) {
            if (std::find(harbour.begin(), harbour.end(), listed.id) != harbour.end()
                && (!source || listed.sourceType == *source))
                ids.push_back(listed.id);
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    model->setQuery(QStringLiteral("harbour"));
    finishMatching(*model);
    ASSERT_EQ(shownIds(), expected(std::nullopt));
    model->setSourceFilter(HistorySource::dictation);
    EXPECT_EQ(shownIds(), expected(HistorySource::dictation));

    // Every item moves one place down, as many as before: the new one holds
    // the word but came after the answer, the oldest goes.
    HistoryItem newest = sourced(QStringLiteral("newest"), 1, HistorySource::dictation);
    newest.text = QStringLiteral("harbour");
    store->insertAtFront(newest);
    ASSERT_TRUE(store->deleteItems({store->items().back().id}, QStringLiteral("Delete")));
    ASSERT_EQ(store->items().size(), 6u);
    EXPECT_EQ(shownIds(), expected(HistorySource::dictation));
    model->setSourceFilter(std::nullopt);
    EXPECT_EQ(shownIds(), expected(std::nullopt));
}

} // namespace
} // namespace qm::test
