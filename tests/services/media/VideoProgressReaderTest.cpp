// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/VideoProgressReader.h"

#include "platform/UserDefaults.h"
#include "services/media/LineSink.h"
#include "services/media/StageBox.h"
#include "support/EventLoop.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace qm::MediaDownloader {
namespace {

using namespace std::chrono_literals;

// The reader is declared last because it takes references to the clock, the lines and the stage,
// and members are built in the order of their declaration. The ids 137 and 140 are what it looks
// for in the file names of the output.
struct ReaderFixture {
    ManualClock clock;
    LineSink lines;
    StageBox stage{DownloadStage::picture};
    QStringList shown;
    VideoProgressReader reader;

    explicit ReaderFixture(Clock::Duration delay = {})
        : reader(lines, stage, QStringLiteral("137"), QStringLiteral("140"), clock.now() + delay,
                 [this](const QString& text) { shown.append(text); }, clock)
    {
        UserDefaults::standard().setValue(QStringLiteral("ui.language"), QJsonValue(QStringLiteral("en")));
    }
    // The shown texts arrive through the main thread's event loop, so it has to be drained first.
    // Reading the list directly could miss texts still waiting there.
    QStringList shownAfterEvents()
    {
        test::drainMainThread();
        return shown;
    }
};

TEST(VideoProgressReader, FollowsTheTrackAndShowsOneTextPerProgressLine)
{
    ReaderFixture fixture;
    // A carriage return ends a line just as a newline does, and a repeated line is shown again.
    // 12.34 MiB are about 12.94 million bytes, hence "13 MB".
    fixture.reader.handleChunk("[download] Destination: /w/track.f137.mp4\n"
                               "[download]  45.3% of 12.34MiB at 1MiB/s\r"
                               "[download]  45.3% of 12.34MiB at 1MiB/s\n");
    // ".f140" in the file name switches the stage to sound. The size marked with "~" is only an
    // estimate and is left out of the text.
    fixture.reader.handleChunk("[download] Destination: /w/track.f140.m4a\n[download]  10.0% of ~3MiB\n");
    // This line has an "of" but no percentage, so it is kept as the sixth piece and shows nothing.
    fixture.reader.handleChunk("[download] Downloading item 1 of 3\n");
    EXPECT_EQ(fixture.shownAfterEvents(),
              QStringList({"Downloading the video… 45% of 13 MB", "Downloading the video… 45% of 13 MB",
                           "Downloading the sound… 10%"}));
    EXPECT_EQ(fixture.lines.pieces().size(), 6);
    EXPECT_EQ(fixture.stage.get(), DownloadStage::sound);
}

TEST(VideoProgressReader, BeforeItsStartTimeLinesAreKeptAndTheTrackFollowedButNothingShown)
{
    ReaderFixture fixture(2s);
    fixture.reader.handleChunk("[download] Destination: /w/track.f140.m4a\n[download]  5.0% of 1MB\n");
    EXPECT_TRUE(fixture.shownAfterEvents().isEmpty());
    EXPECT_EQ(fixture.stage.get(), DownloadStage::sound);
    EXPECT_EQ(fixture.lines.pieces().size(), 2);
    // Reaching the start time exactly is enough. The 5% line held back earlier is not shown
    // afterwards, only the new one.
    fixture.clock.advance(2s);
    fixture.reader.handleChunk("[download]  6.0% of 1MB\n");
    EXPECT_EQ(fixture.shownAfterEvents(), QStringList({"Downloading the sound… 6% of 1 MB"}));
}

TEST(VideoProgressReader, ALineCutAcrossChunksCountsAsTwoLines)
{
    ReaderFixture fixture;
    fixture.reader.handleChunk("[download]  45.3% of 12.");
    fixture.reader.handleChunk("34MiB at 1MiB/s\n");
    // These bytes are not valid UTF-8, and the chunk adds no piece: the list still holds just the
    // two parts before it.
    fixture.reader.handleChunk("\xff\xfe");
    EXPECT_EQ(fixture.lines.pieces(), QStringList({"[download]  45.3% of 12.", "34MiB at 1MiB/s"}));
    // The first part already holds the "%"; its cut size reads as no size.
    EXPECT_EQ(fixture.shownAfterEvents(), QStringList({"Downloading the video… 45%"}));
}

} // namespace
} // namespace qm::MediaDownloader
