// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/HistoryStoreFixture.h"
#include "library/view/UndoToastModel.h"
#include "support/EventLoop.h"
#include "support/SettlingClock.h"

#include <QSignalSpy>

#include <chrono>

namespace qm::test {
namespace {

using namespace std::chrono_literals;

class UndoToastModelTest : public HistoryStoreFixture {
protected:
    // Moves the countdown's clock on by `tenths` tenths of a second, one step
    // at a time: each once the toast waits for it, and on once it has arrived.
    void passTenths(UndoToastModel& toast, int tenths)
    {
        for (int i = 0; i < tenths; ++i) {
            const double before = toast.remaining();
            ASSERT_TRUE(clock.waitForSleepers(1));
            clock.advance(100ms);
            ASSERT_TRUE(QM_PUMP_UNTIL(toast.remaining() < before));
        }
    }

    SettlingClock clock;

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
    UndoToastModel toast(*store, 3, clock);
    QSignalSpy records(store.get(), &HistoryStore::pendingUndoChanged);

    ASSERT_TRUE(store->deleteItems({idsOf(*store).front()}, QStringLiteral("Deleted")));
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->isRemoving()));
    EXPECT_DOUBLE_EQ(toast.remaining(), 0.3);
    EXPECT_DOUBLE_EQ(toast.remainingFraction(), 1.0);
    EXPECT_EQ(toast.remainingSeconds(), 1);

    passTenths(toast, 3);
    ASSERT_TRUE(QM_PUMP_UNTIL(!toast.shown()));
    EXPECT_FALSE(store->hasPendingUndo());
    EXPECT_DOUBLE_EQ(toast.remaining(), 0.0);
    clock.advance(400ms);
    test::drainMainThread();
    EXPECT_EQ(records.count(), 2); // the deletion's record, then its one dismissal
    EXPECT_EQ(store->itemCount(), 1);
}

// The ten-second countdown takes exactly a hundred steps: whole tenths are
// counted, so it never runs a step past its length.
TEST_F(UndoToastModelTest, TheFullCountdownShowsTenAtTheStart)
{
    auto store = storeWith({QStringLiteral("One")});
    UndoToastModel toast(*store, UndoToastModel::defaultTimeoutTenths, clock);
    ASSERT_TRUE(store->deleteItems(idsOf(*store), QStringLiteral("Deleted")));
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->isRemoving()));
    EXPECT_EQ(toast.remainingSeconds(), 10);
    EXPECT_DOUBLE_EQ(toast.remaining(), 10.0);
    QSignalSpy steps(&toast, &UndoToastModel::remainingChanged);
    ASSERT_TRUE(clock.waitForSleepers(1));
    clock.advance(100ms);
    ASSERT_TRUE(QM_PUMP_UNTIL(steps.count() > 0));
    EXPECT_DOUBLE_EQ(toast.remaining(), 9.9);
    EXPECT_EQ(toast.remainingSeconds(), 10);
}

// A newer deletion restarts the countdown for the newer record; the older
// countdown dismisses nothing.
TEST_F(UndoToastModelTest, ANewerDeletionRestartsTheCountdown)
{
    auto store = storeWith({QStringLiteral("One"), QStringLiteral("Two")});
    UndoToastModel toast(*store, 6, clock);
    const QList<QUuid> ids = idsOf(*store);

    ASSERT_TRUE(store->deleteItems({ids[0]}, QStringLiteral("First")));
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->isRemoving()));
    passTenths(toast, 2);
    ASSERT_TRUE(QM_PUMP_UNTIL(toast.remaining() < 0.45));
    ASSERT_TRUE(store->deleteItems({ids[1]}, QStringLiteral("Second")));
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->isRemoving()));
    EXPECT_DOUBLE_EQ(toast.remaining(), 0.6);
    EXPECT_EQ(toast.label(), QStringLiteral("Second"));

    // Past the point where the first countdown would have ended, the second still runs.
    passTenths(toast, 4);
    EXPECT_TRUE(store->hasPendingUndo());
    passTenths(toast, 2);
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->hasPendingUndo()));
}

// "Undo" restores the deletion; the close button gives it up at once.
TEST_F(UndoToastModelTest, UndoRestoresAndCloseGivesUp)
{
    auto store = storeWith({QStringLiteral("One"), QStringLiteral("Two")});
    UndoToastModel toast(*store);
    const QList<QUuid> ids = idsOf(*store);

    ASSERT_TRUE(store->deleteItems({ids[0]}, QStringLiteral("Deleted")));
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->isRemoving()));
    toast.undo();
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->isUndoing()));
    EXPECT_EQ(store->itemCount(), 2);
    EXPECT_FALSE(toast.shown());

    ASSERT_TRUE(store->deleteItems({ids[1]}, QStringLiteral("Deleted")));
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->isRemoving()));
    toast.dismiss();
    EXPECT_FALSE(toast.shown());
    EXPECT_EQ(store->itemCount(), 1);
}

} // namespace
} // namespace qm::test
