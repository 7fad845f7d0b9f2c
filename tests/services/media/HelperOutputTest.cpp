// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/helper/HelperOutput.h"

#include "platform/UserDefaults.h"
#include "services/media/LineSink.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::MediaDownloader {
namespace {

// Covers the helpers that read yt-dlp's console output and handle the files it leaves. Text is
// split into lines, a line may name the track being fetched or give a percent and a size, and
// those values are put together into the progress text shown to the user. The remaining tests
// cover collecting raw output in a LineSink and finding and moving the finished track file. The
// interface language is a stored setting that outlives a single call, so the progress text test
// sets it before each group of expectations.
void useLanguage(const char* code)
{
    UserDefaults::standard().setValue(QStringLiteral("ui.language"), QJsonValue(QLatin1String(code)));
}

// The percent is rounded (45.3 gives 45, 99.5 gives 100, 0.4 gives 0) and is not clamped, so 250%
// stays 250. A size marked with a tilde is an estimate and yields no total, with or without a
// space after the mark.
TEST(HelperOutput, ProgressLinesGiveTheRoundedPercentAndOnlyAnExactTotal)
{
    const struct {
        const char* line;
        std::optional<ProgressLine> expected;
    } cases[] = {
        {"[download]  45.3% of 12.34MiB at  1.21MiB/s ETA 00:05", ProgressLine{45, 12'939'427}},
        {"[download]  45.3% of ~12.34MiB at  1.21MiB/s", ProgressLine{45, std::nullopt}},
        {"[download]  45.3% of ~ 12.34MiB at  1.21MiB/s", ProgressLine{45, std::nullopt}},
        {"[download] 100% of 1.5GiB in 00:10", ProgressLine{100, 1'610'612'736}},
        {"[download]  99.5% of 500KB", ProgressLine{100, 500'000}},
        {"[download]   0.4% of 512B", ProgressLine{0, 512}},
        {"[download]]12.0%", ProgressLine{12, std::nullopt}},
        {"[download] 250% of 1MB", ProgressLine{250, 1'000'000}},
        // Not progress: no "[download]", no "%", or no number before the "%".
        {"[download] Downloading item 3 of 12", std::nullopt},
        {"45.3% of 12.34MiB", std::nullopt},
        {"[download] abc% of 1MB", std::nullopt},
        {"[download] %", std::nullopt},
        {"[download] 1e400%", std::nullopt},
        {"[download] nan%", std::nullopt},
    };
    for (const auto& item : cases)
        EXPECT_EQ(parseProgressLine(QString::fromUtf8(item.line)), item.expected) << item.line;
}

// Each unit ends in B, so the longer ones have to be tried before the plain B, or 500KB would
// leave "500K" as its number. Fractions of a byte are cut off: 12.34 x 1048576 is 12939427.84,
// which gives 12939427. Units are case sensitive, and a count too large for qint64 gives nothing.
TEST(HelperOutput, ByteCountsTakeTheFirstMatchingUnit)
{
    const struct {
        const char* token;
        std::optional<qint64> expected;
    } cases[] = {
        {"12.34MiB", 12'939'427}, {"1.5GiB", 1'610'612'736}, {"2KiB", 2'048},  {"3GB", 3'000'000'000},
        {"1.5MB", 1'500'000},     {"500KB", 500'000},        {"512B", 512},    {"~12MiB", std::nullopt},
        {"12", std::nullopt},     {"MiB", std::nullopt},     {"12mib", std::nullopt},
        {"99999999999GiB", std::nullopt},
    };
    for (const auto& item : cases)
        EXPECT_EQ(parseByteCount(QString::fromUtf8(item.token)), item.expected) << item.token;
}

TEST(HelperOutput, DestinationLinesNameTheTrackOtherLinesLeaveItAlone)
{
    const std::optional<QString> picture = QStringLiteral("137");
    const std::optional<QString> sound = QStringLiteral("140");
    // An empty expected stage means the line says nothing about the track, so the stage already
    // known stays in force. A destination that matches neither id gives single.
    const struct {
        const char* line;
        std::optional<QString> pictureId;
        std::optional<QString> soundId;
        std::optional<DownloadStage> expected;
    } cases[] = {
        {"[download] Destination: /w/track.f137.mp4", picture, sound, DownloadStage::picture},
        {"[download] Destination: /w/track.f140.m4a", picture, sound, DownloadStage::sound},
        {"[download] Destination: /w/track.f18.mp4", picture, sound, DownloadStage::single},
        {"[download] /w/track.f140.m4a has already been downloaded", picture, sound, DownloadStage::sound},
        // One combined format: the picture id alone names it.
        {"[download] Destination: /w/track.f22.mp4", QStringLiteral("22"), std::nullopt, DownloadStage::picture},
        // "Destination:" without "[download]" still names the track.
        {"[Merger] Destination: /w/track.f137.mp4", picture, sound, DownloadStage::picture},
        {"[download]  45.3% of 12.34MiB", picture, sound, std::nullopt},
        // The id must be followed by the dot: 13 is not 137.
        {"[download] Destination: /w/track.f137.mp4", QStringLiteral("13"), std::nullopt, DownloadStage::single},
    };
    for (const auto& item : cases)
        EXPECT_EQ(stageForLine(QString::fromUtf8(item.line), item.pictureId, item.soundId), item.expected) << item.line;
}

TEST(HelperOutput, ProgressTextsFollowTheStageAndTheInterfaceLanguage)
{
    useLanguage("en");
    // The total is shown in decimal units: 12939427 bytes is about 12.9 million, written as 13 MB,
    // although yt-dlp reported it as 12.34MiB.
    EXPECT_EQ(progressText(DownloadStage::picture, 45, 12'939'427), QStringLiteral("Downloading the video… 45% of 13 MB"));
    EXPECT_EQ(progressText(DownloadStage::sound, 7, std::nullopt), QStringLiteral("Downloading the sound… 7%"));
    EXPECT_EQ(progressText(DownloadStage::single, 100, 512), QStringLiteral("Downloading… 100% of 512 bytes"));
    // A negative percent is printed as it is; progressText does no range check of its own.
    EXPECT_EQ(progressText(DownloadStage::single, -1, std::nullopt), QStringLiteral("Downloading… -1%"));
    useLanguage("ru");
    EXPECT_EQ(progressText(DownloadStage::sound, 7, std::nullopt), QStringLiteral("Загрузка звука… 7%"));
    useLanguage("es");
    EXPECT_TRUE(progressText(DownloadStage::picture, 45, 12'939'427).startsWith(QStringLiteral("Descargando el vídeo… 45% de 13 MB")));
}

TEST(HelperOutput, LinesSplitAtEveryBreakCharacterAndEmptyOnesAreDropped)
{
    // The literal is cut after \x0b and \x0c because e and f are hex digits and would otherwise be
    // read as part of the escape. The \r\n pair and the trailing newlines would give empty lines,
    // which must not appear in the result.
    const QString text = QStringLiteral("a\nb\r\nc\rd\x0b" "e\x0c" "f") + QChar(0x85) + u'g' + QChar(0x2028) + u'h'
                         + QChar(0x2029) + QStringLiteral("i\n\n");
    EXPECT_EQ(splitLines(text), QStringList({"a", "b", "c", "d", "e", "f", "g", "h", "i"}));
}

TEST(HelperOutput, CollectedTextKeepsWholeChunksAndDropsUndecodableOnes)
{
    LineSink sink;
    collectText("ERROR: first\npart", sink);
    collectText({}, sink);
    // The byte 0xff cannot occur in UTF-8, so the whole chunk is dropped, including its readable
    // end. The chunks around it are kept and joined with nothing between them.
    collectText("\xff\xfe broken", sink);
    collectText(" two\n", sink);
    EXPECT_EQ(sink.pieces(), QStringList({"ERROR: first\npart", " two\n"}));
    EXPECT_EQ(sink.joined(), QStringLiteral("ERROR: first\npart two\n"));
}

TEST(HelperOutput, TrackFilesAreFoundByTheWholeFormatIdAndMoved)
{
    const QStringList listing{QStringLiteral("/w/track.f137.mp4"), QStringLiteral("/w/track.f140.m4a")};
    EXPECT_EQ(trackFile(QStringLiteral("137"), listing), listing[0]);
    EXPECT_EQ(trackFile(QStringLiteral("140"), listing), listing[1]);
    EXPECT_EQ(trackFile(QStringLiteral("13"), listing), std::nullopt);

    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("track.f137.mp4"));
    const QString taken = folder.filePath(QStringLiteral("taken.mp4"));
    for (const QString& path : {source, taken}) {
        // Each file holds its own path as content, so the last check can tell which file ended up
        // at the destination.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(path.toUtf8());
    }
    // An existing destination is refused, not overwritten. The source has to survive this failed
    // move, because the successful move below uses it again.
    EXPECT_THROW(moveItem(source, taken), std::runtime_error);
    EXPECT_THROW(moveItem(folder.filePath(QStringLiteral("absent")), folder.filePath(QStringLiteral("x"))),
                 std::runtime_error);
    const QString destination = folder.filePath(QStringLiteral("Clip.mp4"));
    EXPECT_EQ(moveItem(source, destination), destination);
    EXPECT_FALSE(QFile::exists(source));
    QFile moved(destination);
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), source.toUtf8());
}

} // namespace
} // namespace qm::MediaDownloader
