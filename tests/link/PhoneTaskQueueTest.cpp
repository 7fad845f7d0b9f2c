// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/LinkTestRecords.h"

#include "base/MainThread.h"
#include "link/LinkErrorKey.h"
#include "link/LinkJson.h"
#include "link/LinkTexts.h"
#include "link/PhoneTaskQueue.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <mutex>

namespace qm {
namespace {

// The path the flush test looks at: the id as linkjson::uuidText writes it, plus .json, directly
// in the queue's folder. It has to match the name the store gives a saved task, or those checks
// look in the wrong place.
QString taskFile(const QString& folder, const QMQueuedTask& task)
{
    return folder + QLatin1Char('/') + linkjson::uuidText(task.id) + QStringLiteral(".json");
}

TEST(PhoneTaskQueue, JobsRunInOrderOnTheWorkerAndTheirOutcomesComeBackOnTheMainThread)
{
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("tasks"));
    PhoneTaskQueue queue;
    std::vector<int> ran;
    std::vector<int> handedBack;
    std::mutex mutex;
    // Jobs set this flag on the worker while the main thread reads it at the end, hence the
    // atomic.
    std::atomic<bool> workOnMain{false};
    bool doneOffMain = false;
    queue.open(folder, {}, [&](std::exception_ptr error) { EXPECT_FALSE(error); });
    const QMQueuedTask task = test::waitingTask(QUuid::createUuid());
    for (int i = 0; i < 5; ++i) {
        // Both lambdas take i by value, because they run after the loop has moved on; the rest is
        // captured by reference and outlives the queue's work.
        queue.run(
            [&, i](QMTaskQueueStore& store) {
                workOnMain = workOnMain || isMainThread();
                if (i == 2)
                    store.save(task);
                std::lock_guard lock(mutex);
                ran.push_back(i);
            },
            [&, i](std::exception_ptr error) {
                EXPECT_FALSE(error);
                doneOffMain = doneOffMain || !isMainThread();
                handedBack.push_back(i);
                // By the time job 1's outcome arrives, the worker may already have run job 2 and
                // saved the task. The main thread's copy must still lack it, so records() has to
                // advance with the outcomes and not with the worker.
                if (i == 1) {
                    EXPECT_FALSE(queue.records().contains(task.id)) << "the copy is as job 1 left it";
                }
                if (i == 2) {
                    EXPECT_TRUE(queue.records().contains(task.id));
                }
            });
    }
    // Holds even if the worker has finished all five jobs, since their outcomes wait for main
    // thread events that have not been processed yet.
    EXPECT_FALSE(queue.idle());
    ASSERT_TRUE(QM_PUMP_UNTIL(queue.idle()));
    EXPECT_TRUE(queue.isOpen());
    // Read without the mutex: the queue is idle, so no job is left to append.
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(handedBack, ran);
    EXPECT_FALSE(workOnMain.load());
    EXPECT_FALSE(doneOffMain);
    EXPECT_EQ(queue.orderedRecords().size(), 1u);
}

TEST(PhoneTaskQueue, AWriteAskedForIsOnDiskOnceFlushedOrOnceTheQueueIsGone)
{
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("tasks"));
    const QMQueuedTask first = test::waitingTask(QUuid::createUuid());
    const QMQueuedTask second = test::waitingTask(QUuid::createUuid());
    bool secondHandedBack = false;
    {
        // The inner scope destroys the queue with the second job's outcome still undelivered.
        PhoneTaskQueue queue;
        queue.open(folder, {}, {});
        queue.run([&](QMTaskQueueStore& store) { store.save(first); });
        // Blocks until the first write is done. No events are pumped here, so a flush that
        // depended on the main thread's loop could not finish.
        queue.flush();
        EXPECT_TRUE(QFileInfo::exists(taskFile(folder, first))) << "without the main thread's events";
        queue.run([&](QMTaskQueueStore& store) { store.save(second); },
                  [&](std::exception_ptr) { secondHandedBack = true; });
    }
    // The destructor has to complete queued work before it returns, otherwise the second file
    // could be missing here.
    EXPECT_TRUE(QFileInfo::exists(taskFile(folder, second)));
    // Runs whatever the destroyed queue may have posted, so that a late callback would show up in
    // the flag.
    test::drainMainThread();
    EXPECT_FALSE(secondHandedBack) << "an outcome is not handed to a queue that is gone";
}

TEST(PhoneTaskQueue, JobsOnAQueueThatCouldNotOpenFailWithTheOpeningError)
{
    QTemporaryDir home;
    // The link points at a real folder, so being a link is the only thing wrong with the path.
    ASSERT_TRUE(QFile::link(home.path(), home.filePath(QStringLiteral("linked"))));
    PhoneTaskQueue queue;
    std::exception_ptr opening;
    std::exception_ptr later;
    bool ranJob = false;
    queue.open(home.filePath(QStringLiteral("linked")), {}, [&](std::exception_ptr e) { opening = e; });
    // Queued before the failure is known on the main thread. The job itself must be skipped, yet
    // its completion callback still has to run.
    queue.run([&](QMTaskQueueStore&) { ranJob = true; }, [&](std::exception_ptr e) { later = e; });
    ASSERT_TRUE(QM_PUMP_UNTIL(queue.idle()));
    // The two callbacks get different keys: the opening reports the specific reason, while the job
    // that came after it reports the general queueOpenFailed.
    EXPECT_EQ(linkErrorKey(opening, ""), QString::fromUtf8(linktext::queueFolderIsLink));
    EXPECT_EQ(linkErrorKey(later, ""), QString::fromUtf8(linktext::queueOpenFailed));
    EXPECT_FALSE(ranJob);
    // Both are checked because a queue that is not open may simply not have finished opening;
    // openFailed() tells the two apart.
    EXPECT_FALSE(queue.isOpen());
    EXPECT_TRUE(queue.openFailed());
}

} // namespace
} // namespace qm
