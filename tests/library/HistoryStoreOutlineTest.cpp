// SPDX-License-Identifier: GPL-3.0-or-later
// A library past what the list holds of the texts lists its items without
// them and reads them from the record files wherever they are needed.
#include "HistoryStoreOutlines.h"

#include "library/HistoryStoreTranscriptHistory.h"
#include "library/LibraryIndex.h"
#include "library/internal/ItemOrder.h"
#include "library/view/LibraryListModel.h"
#include "base/Json.h"
#include "base/MainThread.h"
#include "support/LoggedText.h"
#include "support/SettlingClock.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include <algorithm>
#include <string>

namespace qm::test {
namespace {

using namespace std::chrono_literals;

// Made from the files and again from the index, the list holds outlines whose
// rows read as the whole items' do, and each body reads back as its file holds it.
TEST_F(HistoryStoreOutlines, TheListHoldsOutlinesAndTheBodiesComeFromTheFiles)
{
    for (const char* start : {"from the files", "from the index"}) {
        const auto store = loadedStore(outlining());
        store->waitForIndex();
        ASSERT_EQ(store->itemCount(), 3) << start;
        EXPECT_TRUE(store->listsOutlines()) << start;
        for (const HistoryItem& talk : talks) {
            const HistoryItem& outlined = listed(*store, talk.id);
            EXPECT_FALSE(outlined.hasBody()) << start;
            EXPECT_TRUE(outlined.text.isEmpty() && outlined.segments.empty()) << start;
            EXPECT_EQ(outlined.segmentCount(), 2) << start;
            EXPECT_EQ(outlined.lastSegmentEnd(), 7.25f) << start;
            EXPECT_EQ(outlined.outline->leadingText(), talk.text) << start;
            EXPECT_EQ(outlined.sourceName, talk.sourceName) << start;
            EXPECT_EQ(store->withBody(outlined), talk) << start;
        }
    }
    // Under the limit the same start lists the whole items.
    const auto whole = loadedStore();
    EXPECT_FALSE(whole->listsOutlines());
    EXPECT_EQ(listed(*whole, talks[1].id), talks[1]);
}

// A copy without its text never replaces the record's text: a rename of an
// outline keeps the transcript, and one whose file is gone is refused.
TEST_F(HistoryStoreOutlines, ChangingAnOutlineKeepsTheTranscriptOnDisk)
{
    const auto store = loadedStore(outlining());
    HistoryItem renamed = listed(*store, talks[0].id);
    renamed.sourceName = QStringLiteral("renamed");
    ASSERT_TRUE(store->update(renamed));
    const HistoryItem onDisk = historyfile::readItemFile(historyfile::filePath(directory, talks[0].id));
    EXPECT_EQ(onDisk.sourceName, QStringLiteral("renamed"));
    EXPECT_EQ(onDisk.text, talks[0].text);
    EXPECT_EQ(onDisk.segments, talks[0].segments);
    EXPECT_EQ(listed(*store, talks[0].id).sourceName, QStringLiteral("renamed"));
    EXPECT_FALSE(listed(*store, talks[0].id).hasBody()) << "the list keeps the outline";
    store->waitForReadableCopies();
    for (const HistoryItem& talk : talks)
        EXPECT_TRUE(texts->texts.contains(talk.text)) << "the readable copies are made of the texts";

    // An edit of the whole item is listed as an outline too, and read back edited.
    HistoryItem edited = store->withBody(listed(*store, talks[1].id));
    edited.text = QStringLiteral("edited words");
    edited.segments.clear();
    ASSERT_TRUE(store->update(edited));
    EXPECT_FALSE(listed(*store, talks[1].id).hasBody());
    EXPECT_EQ(store->withBody(listed(*store, talks[1].id)).text, QStringLiteral("edited words"));

    EXPECT_THROW(historyfile::encode(listed(*store, talks[2].id), false), json::JsonError);
}

// The folder's texts for its readable copies are read, and the copies
// written, off the main thread; a text that cannot be read leaves the copies
// as they were instead of an aggregate without it.
TEST_F(HistoryStoreOutlines, TheReadableCopiesAreMadeOffTheMainThreadOfEveryTextOrNotAtAll)
{
    const auto store = loadedStore(outlining());
    HistoryItem renamed = listed(*store, talks[0].id);
    renamed.sourceName = QStringLiteral("renamed");
    ASSERT_TRUE(store->update(renamed));
    store->waitForReadableCopies();
    ASSERT_EQ(texts->updates, 1);
    EXPECT_FALSE(texts->updatedOnTheMainThread);
    EXPECT_EQ(texts->texts, (QStringList{talks[0].text, talks[0].text, talks[1].text, talks[2].text}))
        << "the item, then its folder in listing order";

    QFile::remove(historyfile::filePath(directory, talks[2].id));
    HistoryItem again = listed(*store, talks[0].id);
    again.sourceName = QStringLiteral("renamed again");
    ASSERT_TRUE(store->update(again)) << "the edited record is written";
    store->waitForReadableCopies();
    EXPECT_EQ(texts->updates, 1) << "no aggregate without the unreadable text";
    EXPECT_TRUE(loggedLines().contains(QStringLiteral("the text of %1 could not be read")
                                           .arg(historyfile::fileName(talks[2].id))));
    EXPECT_EQ(historyfile::readItemFile(historyfile::filePath(directory, talks[0].id)).sourceName,
        QStringLiteral("renamed again"));
}

// The texts kept at hand stay within their byte limit; the newest one stays
// whatever its size, so the shown transcript is never read twice.
TEST_F(HistoryStoreOutlines, TheBodiesKeptAtHandStayWithinTheirBytes)
{
    std::vector<HistoryItem> long_;
    for (const int words : {1'000'000, 1'000'000, 1'000'000, 1'000'000, 2'500'000}) {
        HistoryItem talk = item(QStringLiteral("long %1").arg(long_.size()), 1000 + int(long_.size()));
        talk.text = QStringLiteral("long ").repeated(words);
        long_.push_back(stored(talk));
    }
    const auto store = loadedStore(outlining());
    for (const HistoryItem& talk : long_) {
        EXPECT_EQ(store->withBody(listed(*store, talk.id)).text.size(), talk.text.size());
        EXPECT_LE(store->bytesAtHand(), std::max(HistoryStore::bodiesAtHandBytes, talk.bodyBytes()));
    }
    EXPECT_EQ(store->bytesAtHand(), long_.back().bodyBytes()) << "the newest, past the limit alone, stays";
    QFile::remove(historyfile::filePath(directory, long_.back().id));
    EXPECT_EQ(store->withBody(listed(*store, long_.back().id)).text, long_.back().text);
    for (const HistoryItem& talk : talks)
        store->withBody(listed(*store, talk.id));
    EXPECT_EQ(store->withBody(listed(*store, long_.back().id)).text, QString()) << "given up for the newer ones";
}

// A large library's dictations are read and erased on the removals' worker;
// the undo writes them back whole.
TEST_F(HistoryStoreOutlines, DictationsArePurgedOffTheMainThreadWithTheirTexts)
{
    HistoryItem dictated = item(QStringLiteral("dictated"), 1);
    dictated.sourceType = HistorySource::dictation;
    dictated.text = QStringLiteral("words once dictated");
    stored(dictated);
    bool erasedOnTheMainThread = false;
    HistoryStore::Dependencies given = outlining();
    given.removeItem = [&](const QString& path) {
        erasedOnTheMainThread = erasedOnTheMainThread || QThread::currentThread() == QCoreApplication::instance()->thread();
        QFile::remove(path);
    };
    const auto store = loadedStore(given);
    EXPECT_EQ(store->purgeDictations(true), 0) << "the count follows from the worker";
    waitForRemovals(*store);
    EXPECT_FALSE(names(*store).contains(QStringLiteral("dictated")));
    EXPECT_FALSE(QFileInfo::exists(historyfile::filePath(directory, dictated.id)));
    EXPECT_FALSE(erasedOnTheMainThread);
    ASSERT_TRUE(store->pendingUndo().has_value());
    EXPECT_EQ(store->pendingUndo()->label, QStringLiteral("Deleted 1 dictation"));
    undoAndWait(*store);
    ASSERT_TRUE(names(*store).contains(QStringLiteral("dictated")));
    EXPECT_EQ(historyfile::readItemFile(historyfile::filePath(directory, dictated.id)).text, dictated.text);
}

TEST_F(HistoryStoreOutlines, AnOutlineWhoseFileIsGoneIsNeverSaved)
{
    const auto store = loadedStore(outlining());
    QFile::remove(historyfile::filePath(directory, talks[2].id));
    HistoryItem orphan = listed(*store, talks[2].id);
    orphan.sourceName = QStringLiteral("orphan");
    EXPECT_FALSE(store->update(orphan));
    EXPECT_FALSE(store->lastSaveErrorText().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(historyfile::filePath(directory, talks[2].id))) << "nothing empty was written";
    EXPECT_EQ(listed(*store, talks[2].id).sourceName, talks[2].sourceName);
}

// An editor that opened while the file could not be read holds the outline;
// what the user typed into it is refused, never swapped for the file's text.
TEST_F(HistoryStoreOutlines, WordsTypedIntoAnOutlineAreRefusedNotReplaced)
{
    const auto store = loadedStore(outlining());
    for (const char* edit : {"text", "text and segments"}) {
        HistoryItem typed = listed(*store, talks[0].id);
        typed.text = QStringLiteral("typed words");
        if (QByteArray(edit) == "text and segments")
            typed.segments = {HistorySegment{0, 1.0f, QStringLiteral("typed words")}};
        EXPECT_FALSE(store->update(typed)) << edit;
        EXPECT_FALSE(store->lastSaveErrorText().isEmpty()) << edit;
        const HistoryItem onDisk = historyfile::readItemFile(historyfile::filePath(directory, talks[0].id));
        EXPECT_EQ(onDisk.text, talks[0].text) << edit;
        EXPECT_FALSE(listed(*store, talks[0].id).hasBody()) << edit;
        EXPECT_TRUE(listed(*store, talks[0].id).text.isEmpty()) << edit;
    }
}

// Removing outlines and undoing it puts the whole records back, and the
// aggregates are made of their texts.
TEST_F(HistoryStoreOutlines, RemovalAndUndoKeepTheTexts)
{
    const auto store = loadedStore(outlining());
    ASSERT_TRUE(removeAndWait(*store, {talks[0].id, talks[1].id}, QStringLiteral("Deleted")));
    EXPECT_TRUE(texts->texts.contains(talks[2].text)) << "the aggregate is rebuilt from what is left";
    texts->texts.clear();
    undoAndWait(*store);
    ASSERT_EQ(store->itemCount(), 3);
    for (const HistoryItem& talk : talks) {
        EXPECT_FALSE(listed(*store, talk.id).hasBody());
        EXPECT_EQ(store->withBody(listed(*store, talk.id)), talk);
        EXPECT_TRUE(texts->texts.contains(talk.text));
    }
}

// A removal or an undo whose channel holds a text that cannot be read keeps
// the channel's aggregate as it was, and the log names the file; the items
// themselves still go and come back.
TEST_F(HistoryStoreOutlines, RemovalAndUndoKeepAnAggregateWhoseTextsCannotAllBeRead)
{
    const auto store = loadedStore(outlining());
    const QString aggregate = texts->fake.aggregatePath(QStringLiteral("Talks"), mirrorRoot);
    const auto aggregateText = [&] {
        QFile file(aggregate);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    const QString unreadable = historyfile::filePath(directory, talks[2].id);
    const auto hide = [&] { ASSERT_TRUE(QFile::rename(unreadable, unreadable + QStringLiteral(".away"))); };
    const auto bringBack = [&] { ASSERT_TRUE(QFile::rename(unreadable + QStringLiteral(".away"), unreadable)); };
    const QString logged = QStringLiteral("the text of %1 could not be read").arg(historyfile::fileName(talks[2].id));
    texts->fake.rebuildChannelAggregate(QStringLiteral("Talks"), talks, mirrorRoot);
    const QString before = aggregateText();
    ASSERT_TRUE(before.contains(talks[0].sourceName));

    hide();
    ASSERT_TRUE(removeAndWait(*store, {talks[0].id}, QStringLiteral("Deleted")));
    EXPECT_EQ(aggregateText(), before) << "not rebuilt without the text of the third";
    EXPECT_TRUE(loggedLines().contains(logged));
    bringBack();
    undoAndWait(*store);
    ASSERT_EQ(store->itemCount(), 3);
    EXPECT_EQ(store->withBody(listed(*store, talks[0].id)), talks[0]);

    ASSERT_TRUE(removeAndWait(*store, {talks[0].id}, QStringLiteral("Deleted")));
    const QString afterRemoval = aggregateText();
    EXPECT_FALSE(afterRemoval.contains(talks[0].sourceName)) << "rebuilt while every text reads";
    EXPECT_TRUE(afterRemoval.contains(talks[2].sourceName));
    hide();
    undoAndWait(*store);
    EXPECT_EQ(store->itemCount(), 3);
    EXPECT_FALSE(store->pendingUndo().has_value()) << "the records are back";
    EXPECT_EQ(aggregateText(), afterRemoval) << "not rebuilt without the text of the third";
    bringBack();
}

// The list's rows, word matching, snippets and ranking read the texts the
// outlines left out: from the index while it is current, else from the files.
TEST_F(HistoryStoreOutlines, TheListSearchesTheTextsItDoesNotHold)
{
    for (const bool indexed : {true, false}) {
        HistoryStore::Dependencies given = outlining();
        if (!indexed)
            given.indexFile = QStringLiteral("-");
        const auto store = loadedStore(given);
        store->waitForIndex();
        ASSERT_EQ(store->indexIsCurrent(), indexed);
        SettlingClock searchClock;
        LibraryListModel model(*store, searchClock, nullptr);
        const auto role = [&](int row, int which) { return model.data(model.index(row), which); };
        ASSERT_EQ(model.rowCount(), 1) << "one folder";
        model.setFolderExpanded(model.rows().front().id.toString(QUuid::WithoutBraces), true);
        ASSERT_EQ(model.rowCount(), 4);
        EXPECT_EQ(role(1, LibraryListModel::PreviewRole).toString(), talks[0].text);
        EXPECT_EQ(role(1, LibraryListModel::KindRole).toString(), QStringLiteral("Link"));

        QSignalSpy applied(&model, &LibraryListModel::literalMatchesApplied);
        model.setQuery(QStringLiteral("MEETING 1"));
        searchClock.advance(LibraryListModel::searchDelay);
        ASSERT_TRUE(applied.wait(10000));
        ASSERT_EQ(model.filteredCount(), 1) << indexed;
        EXPECT_EQ(model.filteredItems().front()->id, talks[1].id) << indexed;
        const int row = model.rowCount() - 1;
        EXPECT_TRUE(role(row, LibraryListModel::HasSnippetRole).toBool());
        EXPECT_EQ(role(row, LibraryListModel::SnippetHitRole).toString(), QStringLiteral("meeting 1"));

        model.setQuery(QStringLiteral("second part"));
        searchClock.advance(LibraryListModel::searchDelay);
        ASSERT_TRUE(applied.wait(10000));
        EXPECT_EQ(model.filteredCount(), 3) << indexed;
    }
}

// The word matching brings the snippets of the texts it read; a row whose
// item changed since then shows none until its text, read on a worker, gives
// the new one.
TEST_F(HistoryStoreOutlines, AnEditedRowsSnippetIsReadAgainOffTheMainThread)
{
    const auto store = loadedStore(outlining());
    SettlingClock searchClock;
    LibraryListModel model(*store, searchClock, nullptr);
    model.setFolderExpanded(model.rows().front().id.toString(QUuid::WithoutBraces), true);
    QSignalSpy applied(&model, &LibraryListModel::literalMatchesApplied);
    model.setQuery(QStringLiteral("meeting 1"));
    searchClock.advance(LibraryListModel::searchDelay);
    ASSERT_TRUE(applied.wait(10000));
    const auto snippet = [&](int which) { return model.data(model.index(model.rowCount() - 1), which); };
    EXPECT_EQ(snippet(LibraryListModel::SnippetHitRole).toString(), QStringLiteral("meeting 1"));
    EXPECT_EQ(snippet(LibraryListModel::SnippetBeforeRole).toString(), QStringLiteral("budget "));

    HistoryItem edited = store->withBody(listed(*store, talks[1].id));
    edited.text = QStringLiteral("the moved meeting 1 & more");
    edited.segments.clear();
    ASSERT_TRUE(store->update(edited));
    ASSERT_EQ(model.filteredCount(), 1);
    EXPECT_FALSE(snippet(LibraryListModel::HasSnippetRole).toBool()) << "the old snippet is not shown";
    EXPECT_TRUE(QM_PUMP_UNTIL(snippet(LibraryListModel::HasSnippetRole).toBool()));
    EXPECT_EQ(snippet(LibraryListModel::SnippetBeforeRole).toString(), QStringLiteral("the moved "));
    EXPECT_EQ(snippet(LibraryListModel::SnippetAfterRole).toString(), QStringLiteral(" &amp; more"));
}

// The menu's quick paste gets the texts of the newest dictations and voice notes.
TEST_F(HistoryStoreOutlines, TheQuickPasteReadsTheTextsOfTheNewestDictations)
{
    HistoryItem dictated = item(QStringLiteral("dictated"), 1);
    dictated.sourceType = HistorySource::dictation;
    dictated.text = QStringLiteral("words to paste");
    stored(dictated);
    const auto store = loadedStore(outlining());
    ASSERT_FALSE(listed(*store, dictated.id).hasBody());
    HistoryStoreTranscriptHistory history(*store);
    const QList<TranscriptHistory::Entry> entries = history.items();
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries.front().sourceType, QStringLiteral("dictation"));
    EXPECT_EQ(entries.front().text, QStringLiteral("words to paste"));
}

// The assistant's start screen lists the newest items from memory alone:
// their names, kinds and dates, never a text read from a record file.
TEST_F(HistoryStoreOutlines, TheNewestItemsComeFromTheListWithoutTheirTexts)
{
    HistoryItem dictated = item(QStringLiteral("dictated"), 1);
    dictated.sourceType = HistorySource::dictation;
    stored(dictated);
    const auto store = loadedStore(outlining());
    ASSERT_FALSE(listed(*store, dictated.id).hasBody());
    HistoryStoreTranscriptHistory history(*store);
    const QList<TranscriptHistory::Entry> newest = history.newestItems(3);
    ASSERT_EQ(newest.size(), 3);
    const HistoryItem& first = store->items().front();
    EXPECT_EQ(newest.front().id, first.id);
    EXPECT_EQ(newest.front().sourceName, first.sourceName);
    EXPECT_EQ(newest.front().createdAt, first.createdAt);
    EXPECT_EQ(newest.front().sourceType, historySourceCaseName(first.sourceType));
    for (const TranscriptHistory::Entry& entry : newest) {
        if (entry.id == dictated.id) {
            EXPECT_EQ(entry.text, QString()) << "an outlined item's text is not read";
        }
    }
    EXPECT_EQ(history.newestItems(100).size(), qsizetype(store->items().size()));
}

} // namespace
} // namespace qm::test
