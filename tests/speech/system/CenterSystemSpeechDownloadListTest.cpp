// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/MainThread.h"
#include "models/ModelDownloadCenter.h"
#include "speech/system/CenterSystemSpeechDownloadList.h"
#include "support/EventLoop.h"

#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace qm {
namespace {

// Changes made by the engine on a worker reach the main-thread list in the
// order made, and a replace leaves one item per id.
TEST(CenterSystemSpeechDownloadList, WorkerChangesReachTheListOnTheMainThreadInOrder)
{
    ModelDownloadCenter center;
    CenterSystemSpeechDownloadList list(center);
    QThread* changedOn = nullptr;
    QObject::connect(&center, &ModelDownloadCenter::itemsChanged, &center,
                     [&] { changedOn = QThread::currentThread(); });

    bool allPosted = false;
    std::thread([&] {
        list.replace({QStringLiteral("applespeech.en-us"), QStringLiteral("English"), std::nullopt, {}, {}, {}});
        list.replace({QStringLiteral("applespeech.en-us"), QStringLiteral("English (US)"), 0.0, {}, {}, {}});
        list.update(QStringLiteral("applespeech.en-us"), 0.42, QStringLiteral("42%"));
        list.replace({QStringLiteral("applespeech.fr-fr"), QStringLiteral("French"), std::nullopt, {}, {}, {}});
        list.remove(QStringLiteral("applespeech.fr-fr"));
        // Posted after the changes, so it runs after all of them.
        postToMainThread([&] { allPosted = true; });
    }).join();

    ASSERT_TRUE(QM_PUMP_UNTIL(allPosted));
    ASSERT_EQ(center.items().size(), 1);
    const ModelDownloadCenter::Item& item = center.items().front();
    EXPECT_EQ(item.displayName, QStringLiteral("English (US)"));
    EXPECT_EQ(item.fraction, 0.42);
    EXPECT_EQ(item.note, QStringLiteral("42%"));
    EXPECT_EQ(changedOn, QThread::currentThread());
}

} // namespace
} // namespace qm
