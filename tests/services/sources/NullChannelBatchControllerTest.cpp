// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/sources/NullChannelBatchController.h"

#include "support/LoggedText.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(NullChannelBatchController, StaysIdleEndsAStartAtOnceAndSaysSoOnce)
{
    const QString missing = QStringLiteral("Not part of this build: Channel batches.");
    const qsizetype before = test::loggedLines().count(missing);
    NullChannelBatchController batch;
    const MediaDownloader::ChannelMetadata listing{QStringLiteral("Talks"),
                                                   {{QStringLiteral("a"), QStringLiteral("A"),
                                                     QUrl(QStringLiteral("https://example.org/a"))}}};
    int finished = 0;
    EXPECT_FALSE(batch.start(listing, [&] { ++finished; }));
    batch.start(listing, {});
    batch.stop();
    batch.clear();
    batch.openLibraryFolder();

    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(batch.isRunning());
    EXPECT_TRUE(batch.queue().isEmpty());
    EXPECT_FALSE(batch.lastMetadata());
    EXPECT_FALSE(batch.hasFailedItems());
    EXPECT_FALSE(batch.libraryFolderID());
    EXPECT_EQ(test::loggedLines().count(missing), before + 1);
}

} // namespace
} // namespace qm
