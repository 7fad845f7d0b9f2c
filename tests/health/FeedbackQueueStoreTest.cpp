// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/ProductHealthHarness.h"

#include "base/Json.h"
#include "health/FeedbackSubmissionError.h"
#include "health/FeedbackStore.h"
#include "support/OrphanedTemporaryFiles.h"
#include "support/UnreadableEntries.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace qm {
namespace {

using test::ProductHealthHarness;

mode_t modeOf(const QString& path)
{
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

void writeStore(const QString& path, const FeedbackStore& store)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(json::write(store.toJson()));
}

QList<QUuid> idsOf(const QList<FeedbackQueueItem>& queue)
{
    QList<QUuid> ids;
    for (const FeedbackQueueItem& item : queue)
        ids.append(item.id());
    return ids;
}

class FeedbackQueueStoreTest : public ::testing::Test {
protected:
    FeedbackQueueItem ticketItem(qint64 ageSeconds = 0)
    {
        return FeedbackQueueItem::fresh(test::validTicket(), h.now().addSecs(-ageSeconds));
    }
    ProductHealthHarness h;
};

TEST_F(FeedbackQueueStoreTest, OversizedListsLoadTheirNewestTails)
{
    FeedbackStore store;
    for (int i = 0; i < 620; ++i)
        store.queue.append(ticketItem());
    for (int i = 0; i < 130; ++i)
        store.history.append({QUuid::createUuid(), h.now(), QStringLiteral("r"), true, FeedbackContext::general, {}});
    writeStore(h.storePath(), store);
    ProductHealth& health = h.make();
    EXPECT_EQ(idsOf(health.queue()), idsOf(store.queue.mid(120)));
    EXPECT_EQ(health.history(), store.history.mid(30));
    EXPECT_FALSE(health.storageFailed());
}

TEST_F(FeedbackQueueStoreTest, ThirtyDaysStayAndOneSecondMoreIsPruned)
{
    FeedbackStore store;
    const FeedbackQueueItem exactly = ticketItem(ProductHealth::maximumAgeSeconds);
    store.queue = {exactly, ticketItem(ProductHealth::maximumAgeSeconds + 1)};
    // A ticket from yesterday carrying an error from 31 days ago stays, stopped.
    FeedbackTicket withOldError = test::validTicket();
    withOldError.diagnostics = QList<FeedbackEvent>{test::failureEvent(h.now().addDays(-31))};
    store.queue.append(FeedbackQueueItem::fresh(withOldError, h.now().addDays(-1)));
    writeStore(h.storePath(), store);
    ProductHealth& health = h.make();
    ASSERT_EQ(health.queue().size(), 2);
    EXPECT_EQ(health.queue()[0].id(), exactly.id());
    EXPECT_TRUE(health.queue()[1].stopped);
    EXPECT_EQ(health.queue()[1].failure, FeedbackDeliveryProblem::expired);
}

TEST_F(FeedbackQueueStoreTest, LoadDropsReportsWithoutConsentAndStopsInvalidTickets)
{
    h.grant(FeedbackChannel::diagnostics);
    FeedbackStore store;
    const FeedbackQueueItem usage = FeedbackQueueItem::fresh(test::batchOf(test::usageEvent(h.now())), h.now());
    const FeedbackQueueItem failure = FeedbackQueueItem::fresh(test::batchOf(test::failureEvent(h.now())), h.now());
    const FeedbackQueueItem blank = FeedbackQueueItem::fresh(test::validTicket(QStringLiteral(" \n ")), h.now());
    store.queue = {usage, failure, blank};
    for (int i = 0; i < 25; ++i)
        store.recentDiagnostics.append(test::failureEvent(h.now()));
    store.recentDiagnostics.append(test::usageEvent(h.now()));
    writeStore(h.storePath(), store);
    ProductHealth& health = h.make();
    EXPECT_EQ(idsOf(health.queue()), (QList<QUuid>{failure.id(), blank.id()}));
    EXPECT_TRUE(health.queue()[1].stopped);
    EXPECT_EQ(health.queue()[1].failure, FeedbackDeliveryProblem::rejected);
    EXPECT_EQ(health.recentDiagnostics(), store.recentDiagnostics.mid(5, 20));
}

QStringList setAsideCopies(const QString& storePath)
{
    return QDir(QFileInfo(storePath).absolutePath())
        .entryList({QFileInfo(storePath).fileName() + QStringLiteral(".unreadable-*")}, QDir::AllEntries | QDir::System);
}

// One record with a bad date used to leave the whole queue unread.
TEST_F(FeedbackQueueStoreTest, ADamagedRecordIsSkippedTheOthersLoadAndTheFileGoesAsideBeforeTheFirstSave)
{
    FeedbackStore store;
    const FeedbackQueueItem damaged = ticketItem(60);
    const FeedbackQueueItem kept = ticketItem();
    store.queue = {damaged, kept};
    store.history.append({QUuid::createUuid(), h.now(), QStringLiteral("r"), true, FeedbackContext::general, {}});
    QByteArray bytes = json::write(store.toJson());
    const QByteArray damagedDate = damaged.createdAt.toString(Qt::ISODate).toLatin1();
    ASSERT_GT(bytes.count(damagedDate), 0); // the item's and its ticket's
    bytes.replace(damagedDate, "2026-10-01T12:00:00.5Z");
    QDir().mkpath(QFileInfo(h.storePath()).absolutePath());
    QFile file(h.storePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    ProductHealth& health = h.make(false);
    EXPECT_FALSE(health.storageFailed());
    EXPECT_EQ(idsOf(health.queue()), QList<QUuid>{kept.id()});
    EXPECT_EQ(health.history(), store.history);
    health.start();
    const QStringList aside = setAsideCopies(h.storePath());
    ASSERT_EQ(aside.size(), 1);
    QFile copy(QFileInfo(h.storePath()).absolutePath() + QLatin1Char('/') + aside.first());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), bytes);
    EXPECT_EQ(idsOf(h.make(false).queue()), QList<QUuid>{kept.id()});
}

// A queue file that cannot be read at all is left as it is until the first
// save, which moves it aside and keeps what was queued since.
TEST_F(FeedbackQueueStoreTest, AQueueFileThatCannotBeReadGoesAsideAtTheFirstSaveAndTheNewTicketIsKept)
{
    FeedbackStore store;
    store.queue = {ticketItem()};
    for (const test::Unreadable kind : test::everyUnreadable) {
        SCOPED_TRACE(test::nameOf(kind));
        QDir(QFileInfo(h.storePath()).absolutePath()).removeRecursively();
        test::plantUnreadable(kind, h.storePath(), json::write(store.toJson()));

        ProductHealth& health = h.make(false);
        EXPECT_TRUE(health.storageFailed());
        EXPECT_TRUE(health.queue().isEmpty());
        health.start();
        EXPECT_TRUE(setAsideCopies(h.storePath()).isEmpty());
        const QUuid ticket = health.submit(test::validTicket());
        EXPECT_FALSE(health.storageFailed());
        EXPECT_EQ(setAsideCopies(h.storePath()).size(), 1);
        EXPECT_TRUE(QFileInfo(h.storePath()).isFile());
        EXPECT_EQ(idsOf(h.make(false).queue()), QList<QUuid>{ticket});
    }
}

TEST_F(FeedbackQueueStoreTest, TheTemporariesOfKilledSavesGoWhenTheQueueLoads)
{
    FeedbackStore store;
    store.queue = {ticketItem()};
    writeStore(h.storePath(), store);
    const QStringList leftovers = test::leftoversOfAKilledWrite(h.storePath()) + test::leftoversOfAKilledWrite(h.storePath());
    ASSERT_EQ(leftovers.size(), 2);
    const QStringList lookalikes = test::makeLookalikeTemporaries(h.storePath());

    ProductHealth& health = h.make(false);
    EXPECT_EQ(idsOf(health.queue()), idsOf(store.queue));
    const QDir folder(QFileInfo(h.storePath()).absolutePath());
    for (const QString& name : leftovers)
        EXPECT_FALSE(folder.exists(name)) << name.toStdString();
    for (const QString& name : lookalikes)
        EXPECT_TRUE(QFileInfo(folder.filePath(name)).isSymLink() || folder.exists(name)) << name.toStdString();
}

TEST_F(FeedbackQueueStoreTest, TheFileIsPrivateAndALinkInItsPlaceLeavesItsTargetAlone)
{
    const QString folder = QFileInfo(h.storePath()).absolutePath();
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    const QString target = QDir(h.folder.path()).filePath(QStringLiteral("elsewhere.json"));
    QFile elsewhere(target);
    ASSERT_TRUE(elsewhere.open(QIODevice::WriteOnly));
    elsewhere.write("{\"mine\": true}");
    elsewhere.close();
    ASSERT_TRUE(QFile::link(target, h.storePath()));

    ProductHealth& health = h.make();
    health.submit(test::validTicket());
    QFile check(target);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("{\"mine\": true}"));
    EXPECT_FALSE(QFileInfo(h.storePath()).isSymLink());
    EXPECT_EQ(modeOf(h.storePath()), 0600u);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(health.queue().size(), 1);
}

TEST_F(FeedbackQueueStoreTest, TicketAdmissionEvictsTheOldestReportElseTheQueueIsFull)
{
    h.grant(FeedbackChannel::usage);
    FeedbackStore store;
    for (int i = 0; i < 500; ++i)
        store.queue.append(i == 2 || i == 7 ? FeedbackQueueItem::fresh(test::batchOf(test::usageEvent(h.now())), h.now())
                                            : ticketItem());
    writeStore(h.storePath(), store);
    ProductHealth& health = h.make();
    const FeedbackTicket ticket = test::validTicket();
    EXPECT_EQ(health.submit(ticket), ticket.id);
    ASSERT_EQ(health.queue().size(), 500);
    EXPECT_EQ(health.queue().last().id(), ticket.id);
    EXPECT_FALSE(idsOf(health.queue()).contains(store.queue[2].id()));
    EXPECT_TRUE(idsOf(health.queue()).contains(store.queue[7].id()));

    // A ticket already queued is not queued twice.
    EXPECT_EQ(health.submit(ticket), ticket.id);
    EXPECT_EQ(health.queue().size(), 500);

    health.submit(test::validTicket()); // evicts the last report
    try {
        health.submit(test::validTicket());
        ADD_FAILURE() << "queued";
    } catch (const FeedbackSubmissionError& error) {
        EXPECT_EQ(error.value(), FeedbackSubmissionError::Case::queueFull);
    }
}

TEST_F(FeedbackQueueStoreTest, AFailedSaveTakesTheTicketBackAndSaysStorageIsUnavailable)
{
    ProductHealth& health = h.make();
    // A folder in the file's place makes every save fail.
    QDir().mkpath(h.storePath());
    try {
        health.submit(test::validTicket());
        ADD_FAILURE() << "queued";
    } catch (const FeedbackSubmissionError& error) {
        EXPECT_EQ(error.value(), FeedbackSubmissionError::Case::storageUnavailable);
    }
    EXPECT_TRUE(health.queue().isEmpty());
    EXPECT_TRUE(health.storageFailed());
}

TEST_F(FeedbackQueueStoreTest, ANewReceiptKeepsTheLastFiftyOfEachKindInTimeOrder)
{
    FeedbackStore store;
    for (int i = 0; i < 100; ++i) {
        const bool ticket = i % 2 == 0 && i < 90;
        store.history.append({QUuid::createUuid(), h.now().addSecs(-1000 + i), QStringLiteral("r"), ticket,
                              FeedbackContext::general,
                              ticket ? std::nullopt : std::optional(FeedbackChannel::usage)});
    }
    writeStore(h.storePath(), store); // 45 ticket receipts, 55 report receipts
    ProductHealth& health = h.make();
    const FeedbackTicket ticket = test::validTicket();
    health.submit(ticket);
    health.start();
    ASSERT_TRUE(h.deliveredAfter(1));
    ASSERT_TRUE(QM_PUMP_UNTIL(health.queue().isEmpty()));
    const QList<FeedbackReceipt>& history = health.history();
    EXPECT_EQ(std::ranges::count_if(history, [](const FeedbackReceipt& r) { return r.isTicket; }), 46);
    EXPECT_EQ(std::ranges::count_if(history, [](const FeedbackReceipt& r) { return !r.isTicket; }), 50);
    EXPECT_TRUE(std::ranges::is_sorted(history, {}, &FeedbackReceipt::receivedAt));
    EXPECT_EQ(history.last().id, ticket.id);
    EXPECT_EQ(history.last().receiptID, QStringLiteral("receipt-") + ticket.id.toString(QUuid::WithoutBraces));
}

TEST_F(FeedbackQueueStoreTest, ClearingPutsTheListBackWhenTheSaveFails)
{
    ProductHealth& health = h.make();
    health.submit(test::validTicket());
    QFile::remove(h.storePath());
    QDir().mkpath(h.storePath());
    EXPECT_FALSE(health.clearQueue());
    EXPECT_EQ(health.queue().size(), 1);
    EXPECT_FALSE(health.removeQueued(health.queue().first().id()));
    EXPECT_EQ(health.queue().size(), 1);
    QDir(h.storePath()).removeRecursively();
    EXPECT_TRUE(health.clearQueue());
    EXPECT_TRUE(health.queue().isEmpty());
}

} // namespace
} // namespace qm
