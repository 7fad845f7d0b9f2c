// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/DownloadCenterProgress.h"
#include "models/ModelDownloadCenter.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <thread>

namespace qm {
namespace {

TEST(DownloadCenterProgressTest, AFastDownloadPostsOnceWhileTheMainThreadIsBusyAndShowsTheNewestFraction)
{
    ModelDownloadCenter center;
    center.append(ModelDownloadCenter::Item{u"pack"_qs, u"Pack"_qs, std::nullopt, {}, u"/models/pack"_qs, {}});
    QSignalSpy changed(&center, &ModelDownloadCenter::itemsChanged);
    DownloadCenterProgress shown(center, u"pack"_qs);
    // A download reporting every few kilobytes, while the main thread runs
    // nothing: 100,000 reports, one update waiting for it.
    std::thread worker([&] {
        for (int i = 1; i <= 100'000; ++i)
            shown.report(double(i) / 100'000);
    });
    worker.join();
    QCoreApplication::processEvents();
    ASSERT_EQ(changed.count(), 1);
    ASSERT_TRUE(center.items().front().fraction);
    EXPECT_DOUBLE_EQ(*center.items().front().fraction, 1.0);

    // With the main thread free between reports, each whole percent shows once.
    changed.clear();
    DownloadCenterProgress again(center, u"pack"_qs);
    for (int i = 0; i <= 1000; ++i) {
        again.report(double(i) / 1000);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(changed.count(), 101);
    // Out-of-range and non-finite reports count as their nearest end.
    again.report(std::numeric_limits<double>::quiet_NaN());
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(*center.items().front().fraction, 0.0);
}

} // namespace
} // namespace qm
