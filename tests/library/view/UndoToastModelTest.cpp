// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/HistoryStoreFixture.h"
#include "library/view/UndoToastModel.h"

#include <QSignalSpy>

namespace qm::test {
namespace {

class UndoToastModelTest : public HistoryStoreFixture {
protected:
    std::unique_ptr<HistoryStore> storeWith(const QStringList& names)
    {
        qint64 age = 10;
        for (const QString& name : names)
            stored(item(name, age += 10));
        return loadedStore();
    }
    static QList<QUuid> idsOf(const HistoryStore& store)
    {
        QList<QUuid> ids;
        for (const HistoryItem& listed : store.items())
            ids.append(listed.id);
        return ids;
    }
};

// The second line says whether files went to the Trash.
TEST_F(UndoToastModelTest, TheMessageSaysWhetherFilesWentToTheTrash)
{
    auto store = storeWith({QStringLiteral("One")});
    UndoToastModel toast(*store);
    const struct {
        bool movedFile;
        bool trashedFolder;
        const char* message;
    } cases[] = {
        {false, false, "Undo restores items into history."},
        {true, false, "Files moved to the Trash — Undo restores the results."},
        {false, true, "Files moved to the Trash — Undo restores the results."},
    };
    for (const auto& c : cases) {
        PendingUndo undo;
        undo.label = QStringLiteral("Deleted “One”");
        if (c.movedFile)
            undo.movedFiles.push_back(ResultTrash::Move{});
        if (c.trashedFolder)
            undo.trashedFolderURL = QStringLiteral("file:///trash/files/Trip");
        store->setPendingUndo(undo);
        EXPECT_TRUE(toast.shown());
        EXPECT_EQ(toast.label(), QStringLiteral("Deleted “One”"));
        EXPECT_EQ(toast.message(), QString::fromUtf8(c.message));
    }
}

// A deletion starts the countdown full; when it runs out the record is
// dismissed once, the files staying in the Trash.
TEST_F(UndoToastModelTest, TheCountdownRunsOutAndDismissesOnce)
{
    auto store = storeWith({QStringLiteral("One"), QStringLiteral("Two")});
    UndoToastModel toast(*store, 3);
    QSignalSpy records(store.get(), &HistoryStore::pendingUndoChanged);

    ASSERT_TRUE(store->deleteItems({idsOf(*store).front()}, QStringLiteral("Deleted")));
    EXPECT_DOUBLE_EQ(toast.remaining(), 0.3);
    EXPECT_DOUBLE_EQ(toast.remainingFraction(), 1.0);
    EXPECT_EQ(toast.remainingSeconds(), 1);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !toast.shown(); }, 5000));
    EXPECT_FALSE(store->hasPendingUndo());
    EXPECT_DOUBLE_EQ(toast.remaining(), 0.0);
    QTest::qWait(400);
    EXPECT_EQ(records.count(), 2); // the deletion's record, then its one dismissal
    EXPECT_EQ(store->itemCount(), 1);
}

// The ten-second countdown takes exactly a hundred steps: whole tenths are
// counted, so it never runs a step past its length.
TEST_F(UndoToastModelTest, TheFullCountdownShowsTenAtTheStart)
{
    auto store = storeWith({QStringLiteral("One")});
    UndoToastModel toast(*store);
    ASSERT_TRUE(store->deleteItems(idsOf(*store), QStringLiteral("Deleted")));
    EXPECT_EQ(toast.remainingSeconds(), 10);
    EXPECT_DOUBLE_EQ(toast.remaining(), 10.0);
    QSignalSpy steps(&toast, &UndoToastModel::remainingChanged);
    ASSERT_TRUE(steps.wait(2000));
    EXPECT_DOUBLE_EQ(toast.remaining(), 9.9);
    EXPECT_EQ(toast.remainingSeconds(), 10);
}

// A newer deletion restarts the countdown for the newer record; the older
// countdown dismisses nothing.
TEST_F(UndoToastModelTest, ANewerDeletionRestartsTheCountdown)
{
    auto store = storeWith({QStringLiteral("One"), QStringLiteral("Two")});
    UndoToastModel toast(*store, 6);
    const QList<QUuid> ids = idsOf(*store);

    ASSERT_TRUE(store->deleteItems({ids[0]}, QStringLiteral("First")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return toast.remaining() < 0.45; }, 5000));
    ASSERT_TRUE(store->deleteItems({ids[1]}, QStringLiteral("Second")));
    EXPECT_DOUBLE_EQ(toast.remaining(), 0.6);
    EXPECT_EQ(toast.label(), QStringLiteral("Second"));

    // Past the point where the first countdown would have ended, the second still runs.
    QTest::qWait(350);
    EXPECT_TRUE(store->hasPendingUndo());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->hasPendingUndo(); }, 5000));
}

// "Undo" restores the deletion; the close button gives it up at once.
TEST_F(UndoToastModelTest, UndoRestoresAndCloseGivesUp)
{
    auto store = storeWith({QStringLiteral("One"), QStringLiteral("Two")});
    UndoToastModel toast(*store);
    const QList<QUuid> ids = idsOf(*store);

    ASSERT_TRUE(store->deleteItems({ids[0]}, QStringLiteral("Deleted")));
    toast.undo();
    EXPECT_EQ(store->itemCount(), 2);
    EXPECT_FALSE(toast.shown());

    ASSERT_TRUE(store->deleteItems({ids[1]}, QStringLiteral("Deleted")));
    toast.dismiss();
    EXPECT_FALSE(toast.shown());
    EXPECT_EQ(store->itemCount(), 1);
}

} // namespace
} // namespace qm::test
