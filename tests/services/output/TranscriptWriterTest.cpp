// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/output/TranscriptWriter.h"

#include "library/FileError.h"
#include "core/settings/SettingsKeys.h"
#include "library/HistoryItemFile.h"
#include "library/HistoryStore.h"
#include "library/ResultTrash.h"
#include "services/output/TranscriptText.h"
#include "support/fakes/FakeFileManager.h"
#include "support/LoggedText.h"
#include "support/ResultWithin.h"
#include "support/TemporaryHome.h"
#include "support/TestPaths.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

namespace qm {
namespace {

// "w<from> … w<to>", one word each.
QString words(int from, int to)
{
    // With from above to the loop adds nothing and the text is empty, which is what item() gives
    // for a word count of 0.
    QStringList list;
    for (int i = from; i <= to; ++i)
        list << QStringLiteral("w%1").arg(i);
    return list.join(QLatin1Char(' '));
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as a marker rather than as empty, so a comparison with
    // expected text fails visibly instead of passing for an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& contents)
{
    // Creates the parent folders, so a test can plant a file in a channel folder before the writer
    // has made one.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

QByteArray golden(const char* name)
{
    return readFile(test::sourceDirectory() + QStringLiteral("/tests/fixtures/transcripts/") + QLatin1String(name));
}

// Gives each test a writer over a mirror root in the temporary home, with a fixed clock and a file
// manager that records its calls. The order of the members matters: writer is initialised from
// root and from the address of files, so both must be declared before it, and it is destroyed
// before them.
class TranscriptWriterTest : public ::testing::Test {
protected:
    // Only the path is set here; the folder does not exist until the writer or a test creates it.
    QString root = test::TemporaryHome::current().path() + QStringLiteral("/Documents/Quillmarsh/History");
    QDateTime generated = QDateTime(QDate(2025, 3, 15), QTime(10, 0, 0), Qt::UTC);
    FakeFileManager files;
    TranscriptWriter writer{{root, [this] { return generated; }, &files}};

    // A file transcript of `wordCount` words, created `minutesAgo` before the golden item.
    static HistoryItem item(const QString& name, int wordCount, int minutesAgo = 0)
    {
        HistoryItem result;
        // Moves the creation time back by whole minutes: 60 gives 08:26:53 on the same day, and 60
        // * 24 * 400 gives a time 400 days earlier.
        result.createdAt = QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53), Qt::UTC).addSecs(-60 * minutesAgo);
        result.sourceName = name;
        result.model = QStringLiteral("whisper-small");
        result.text = words(1, wordCount);
        return result;
    }
    static HistoryItem inChannel(HistoryItem result, const QString& channel)
    {
        result.folderName = channel;
        // A version 5 UUID depends only on the name, so items of one channel share a folder ID
        // across calls, while "A/B" and "A:B" get different ones although their folder on disk is
        // the same.
        result.folderID = QUuid::createUuidV5(QUuid(), channel);
        return result;
    }
    // The item of the golden files: timed segments, a speaker and full metadata.
    static HistoryItem goldenItem()
    {
        HistoryItem result = inChannel(item(QStringLiteral("Deep Sea Life: Episode 1"), 100), QStringLiteral("Ocean Channel"));
        result.id = QUuid(QStringLiteral("{3f2504e0-4f89-11d3-9a0c-0305e82c3301}"));
        result.language = QStringLiteral("en");
        // The segments joined together give the same words as the item's text, w1 to w100, apart
        // from the leading space and the trailing newline. That agreement is what lets the
        // transcript be written with times; the starts lie on both sides of the hour, at 3599.9
        // and 3600 seconds.
        HistorySegment first{12.0f, 20.0f, QStringLiteral(" ") + words(1, 40), QStringLiteral("Speaker 2"), {}};
        HistorySegment second{3599.9f, 3600.0f, words(41, 70) + QStringLiteral("\n"), {}, {}};
        HistorySegment third{3600.0f, 3700.0f, words(71, 100), {}, {}};
        result.segments = {first, second, third};
        VideoMetadata metadata;
        metadata.uploader = QStringLiteral("Ocean Channel");
        metadata.channel = QStringLiteral("Ocean Channel");
        metadata.uploadDate = QStringLiteral("20250310");
        metadata.duration = 3725;
        metadata.viewCount = 12345;
        metadata.likeCount = 1500;
        metadata.dislikeCount = 7;
        metadata.commentCount = 999;
        metadata.averageRating = 4.567;
        metadata.webpageURL = QStringLiteral("https://example.org/watch/1");
        QStringList tags;
        for (int i = 1; i <= 12; ++i)
            tags << QStringLiteral("t%1").arg(i);
        metadata.tags = tags;
        metadata.categories = QStringList{QStringLiteral("Science"), QStringLiteral("Nature")};
        metadata.description = QStringLiteral("  A dive into the deep.\nSecond line.  \n");
        // One chapter has both times, one has no end and one is left at its defaults.
        metadata.chapters = std::vector<VideoMetadata::Chapter>{
            {0.0, 10.0, QStringLiteral("Intro")}, {3599.9, std::nullopt, QStringLiteral("Late")}, {}};
        result.videoMetadata = metadata;
        return result;
    }
    QStringList filesUnder(const QString& folder) const
    {
        // Sorted by name so that lists compare reliably; subfolders are left out.
        return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Joins the name as it stands, without the writer's clean-up of folder names, so it fits only
    // names that need none.
    QString channelFolder(const QString& name) const { return root + QLatin1Char('/') + name; }
};

TEST_F(TranscriptWriterTest, OnlyFileAndLinkTranscriptsOfAHundredWordsGetAReadableFile)
{
    struct Case {
        HistorySource source;
        int wordCount;
        bool written;
    };
    // The limit is inclusive: 99 words give no file and 100 do. Dictations and voice memos get
    // none even at 500 words, so the source decides before the length matters.
    const Case cases[] = {
        {HistorySource::file, 99, false},      {HistorySource::file, 100, true},
        {HistorySource::url, 100, true},       {HistorySource::dictation, 500, false},
        {HistorySource::voiceMemo, 500, false},
    };
    for (const Case& c : cases) {
        // Source and word count in the title give each case a file name of its own, so a file left
        // by one case cannot satisfy the check of another.
        HistoryItem given = item(QStringLiteral("case %1 %2").arg(int(c.source)).arg(c.wordCount), c.wordCount);
        given.sourceType = c.source;
        // Line breaks of every kind separate words too.
        given.text.replace(QStringLiteral("w2 "), QStringLiteral("w2\u2028"));
        // If U+2028 did not separate words, w2 and w3 would count as one, and the cases of 100
        // words would fall to 99 and not be written.
        const auto path = writer.write(given);
        EXPECT_EQ(path.has_value(), c.written) << given.sourceName.toStdString();
        EXPECT_EQ(QFileInfo::exists(root + QLatin1Char('/') + given.sourceName + QStringLiteral(".txt")), c.written);
    }
}

TEST_F(TranscriptWriterTest, AChannelItemAndItsAggregateMatchTheGoldenFiles)
{
    // Four words are too few for a readable file, but a rebuild lists the items it is given
    // whatever their length. Created an hour before the episode, this one belongs first in the
    // aggregate although it is passed second.
    HistoryItem earlier = inChannel(item(QStringLiteral("Earlier talk"), 0, 60), QStringLiteral("Ocean Channel"));
    earlier.text = QStringLiteral("  Short earlier talk text.\n");
    const HistoryItem episode = goldenItem();

    const auto path = writer.write(episode);
    ASSERT_TRUE(path.has_value());
    // The folder was empty, so numbering starts at 01, and the colon of the title does not reach
    // the file name.
    EXPECT_EQ(*path, channelFolder(QStringLiteral("Ocean Channel")) + QStringLiteral("/01 - Deep Sea Life Episode 1.txt"));
    EXPECT_EQ(QString::fromUtf8(readFile(*path)), QString::fromUtf8(golden("channel-item.txt")));

    // Blocks follow the creation order, whatever the numbers of the files.
    writer.rebuildChannelAggregate(QStringLiteral("Ocean Channel"), {episode, earlier}, root);
    EXPECT_EQ(QString::fromUtf8(readFile(writer.aggregatePath(QStringLiteral("Ocean Channel"), root))),
        QString::fromUtf8(golden("channel-aggregate.txt")));
}

TEST_F(TranscriptWriterTest, TextThatNoLongerAgreesWithItsSegmentsIsWrittenWithoutTimes)
{
    HistoryItem edited = goldenItem();
    edited.videoMetadata.reset();
    // Changing only the first word is enough to break the agreement with the segments, which still
    // begin with w1. The writer then has to fall back to the plain text, or the edit would be lost
    // from the file. The two trailing newlines come out as one.
    edited.text = QStringLiteral("Edited. ") + words(2, 100) + QStringLiteral("\n\n");
    const QString text = transcripttext::render(edited);
    EXPECT_TRUE(text.endsWith(QStringLiteral("TRANSCRIPT\n") + QString(60, u'=') + QStringLiteral("\n\nEdited. ")
        + words(2, 100) + QStringLiteral("\n")));
    // The first segment starts at 12 seconds, so this mark would show if the segments were still
    // used.
    EXPECT_FALSE(text.contains(QStringLiteral("[00:12]")));
}

TEST_F(TranscriptWriterTest, TimecodesPrintMinutesUnderAnHourAndHoursFromAnHour)
{
    // Fractions are cut off, not rounded: 75.9 is one minute and 15 seconds, and 3599.9 stays
    // 59:59 instead of turning into an hour. 3725 is 3600 + 2 * 60 + 5. Negative and NaN input
    // prints as zero.
    const std::pair<double, const char*> cases[] = {{0, "00:00"}, {75.9, "01:15"}, {3599.9, "59:59"},
        {3600, "01:00:00"}, {3725, "01:02:05"}, {-5, "00:00"}, {std::nan(""), "00:00"}};
    for (const auto& [seconds, shown] : cases)
        EXPECT_EQ(transcripttext::timecode(seconds), QLatin1String(shown)) << seconds;
}

TEST_F(TranscriptWriterTest, ChannelNumbersContinueFromTheFolderAndAreNeverReusedInARun)
{
    const QString channel = QStringLiteral("Talks");
    const QString folder = channelFolder(channel);
    // The next number follows the highest in the folder, not the count of files: 03 and 12 lead to
    // 13.
    writeFile(folder + QStringLiteral("/03 - a.txt"), "a");
    writeFile(folder + QStringLiteral("/12 - b.txt"), "b");
    // The aggregate starts with this channel's own header; without it the writer would take the
    // file for another channel's and append no blocks.
    writeFile(folder + QStringLiteral("/_All videos.txt"),
        transcripttext::aggregateHeader(channel, generated).toUtf8());

    const auto first = writer.write(inChannel(item(QStringLiteral("Next"), 100), channel));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(QFileInfo(*first).fileName(), QStringLiteral("13 - Next.txt"));
    // Removing a file does not free its number: the next item gets 14, not 12.
    QFile::remove(folder + QStringLiteral("/12 - b.txt"));
    const auto second = writer.write(inChannel(item(QStringLiteral("After"), 100), channel));
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(QFileInfo(*second).fileName(), QStringLiteral("14 - After.txt"));

    const QString aggregate = QString::fromUtf8(readFile(folder + QStringLiteral("/_All videos.txt")));
    // A block appended by write() carries the number of the item's file, while a rebuild numbers
    // the blocks from 1 by their position.
    EXPECT_TRUE(aggregate.contains(QStringLiteral("\u25B6  VIDEO 13: Next\n")));
    EXPECT_TRUE(aggregate.contains(QStringLiteral("\u25B6  VIDEO 14: After\n")));
}

TEST_F(TranscriptWriterTest, WritesAtTheSameTimeGetDifferentNumbers)
{
    const QUuid channel = QUuid::createUuid();
    // Sized before the threads start, so each thread fills its own element and the vector never
    // moves under them; only the writer's counter is shared.
    std::vector<std::vector<int>> handedOut(4);
    std::vector<std::thread> threads;
    for (auto& numbers : handedOut) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i)
                numbers.push_back(writer.nextFileNumber(channel, root + QStringLiteral("/none")));
        });
    }
    for (auto& thread : threads)
        thread.join();
    std::set<int> distinct;
    for (const auto& numbers : handedOut)
        distinct.insert(numbers.begin(), numbers.end());
    // Four threads take 50 numbers each. 200 distinct values with 200 as the highest mean that no
    // number was handed out twice and none above the range was used.
    EXPECT_EQ(distinct.size(), 200u);
    EXPECT_EQ(*distinct.rbegin(), 200);
}

TEST_F(TranscriptWriterTest, ATitleTakenByAnotherItemGetsTheIdSuffixedName)
{
    HistoryItem first = item(QStringLiteral("Lecture"), 100);
    HistoryItem second = item(QStringLiteral("Lecture"), 120);
    second.id = QUuid(QStringLiteral("{abcdef12-0000-0000-0000-000000000000}"));
    ASSERT_EQ(writer.write(first), root + QStringLiteral("/Lecture.txt"));
    // The suffix is the first six hex digits of the item's id in upper case, here ABCDEF from
    // abcdef12. It is used because Lecture.txt exists and belongs to the first item.
    ASSERT_EQ(writer.write(second), root + QStringLiteral("/Lecture (ABCDEF).txt"));
    first.text = words(1, 150);
    EXPECT_EQ(writer.write(first), root + QStringLiteral("/Lecture.txt")) << "its own file is overwritten";
    EXPECT_EQ(filesUnder(root), (QStringList{"Lecture (ABCDEF).txt", "Lecture.txt"}));
    // The lookup must pass over Lecture.txt, which has the plain name but belongs to the other
    // item.
    EXPECT_EQ(writer.fileURL(second, root), root + QStringLiteral("/Lecture (ABCDEF).txt"));
    EXPECT_TRUE(readFile(root + QStringLiteral("/Lecture.txt")).contains("Words:      150\n"));
}

TEST_F(TranscriptWriterTest, AFileWrittenBeforeTheIdLineIsKnownByItsCreationTime)
{
    const HistoryItem given = item(QStringLiteral("Old"), 100);
    const QString path = root + QStringLiteral("/Old.txt");
    // With no History-ID line the Created line decides, compared to the second: the same time one
    // second later no longer matches.
    writeFile(path, "Title:      Old\nCreated:    2025-03-14T09:26:53Z\n");
    EXPECT_TRUE(TranscriptWriter::fileMatches(given, path));
    EXPECT_EQ(writer.fileURL(given, root), path);
    HistoryItem other = given;
    other.createdAt = other.createdAt.addSecs(1);
    EXPECT_FALSE(TranscriptWriter::fileMatches(other, path));
    // The creation time still agrees here, but the id is another item's, and that must win.
    writeFile(path, "History-ID: 00000000-0000-0000-0000-000000000001\nCreated:    2025-03-14T09:26:53Z\n");
    EXPECT_FALSE(TranscriptWriter::fileMatches(given, path)) << "an id line decides alone";
}

// The id line is found whatever bytes stand before it in the file's head
// (other scripts, invalid UTF-8, a cut sequence), and only there: past the
// head, without its line end, or another item's, it does not count.
TEST_F(TranscriptWriterTest, AnIdLineProvesACopyAmongAnyBytesOfItsHeadOnly)
{
    const HistoryItem given = item(QStringLiteral("Any"), 100);
    // The id is written in upper case without braces, and the line end is part of what is looked
    // for.
    const QByteArray idLine = "History-ID: " + given.id.toString(QUuid::WithoutBraces).toUpper().toLatin1() + "\n";
    const struct {
        const char* name;
        QByteArray head;
        bool matches;
    } cases[] = {
        {"plain", idLine + "Title:      Any\n", true},
        {"after Cyrillic", "Title:      \xD0\x9B\xD0\xB5\xD0\xBA\xD1\x86\xD0\xB8\xD1\x8F\n" + idLine, true},
        {"after invalid bytes", "\xC3(\xFF\xFE\x80\n" + idLine, true},
        {"after a cut sequence", "Title: \xE2\x82" + idLine, true},
        {"after another item's", "History-ID: 00000000-0000-0000-0000-000000000001\n" + idLine, true},
        {"in lower case", idLine.toLower(), false},
        {"without its line end", idLine.chopped(1), false},
        {"past the head", QByteArray(1100, 'x') + "\n" + idLine, false},
        {"another item's alone", "History-ID: 00000000-0000-0000-0000-000000000001\nCreated:    2025-03-14T09:26:53Z\n", false},
        {"no id, its creation time", "Title:      \xFF\nCreated:    2025-03-14T09:26:53Z\n", true},
    };
    const QString path = root + QStringLiteral("/Any.txt");
    for (const auto& c : cases) {
        writeFile(path, c.head);
        EXPECT_EQ(TranscriptWriter::fileMatches(given, path), c.matches) << c.name;
    }
}

TEST_F(TranscriptWriterTest, AFifoUnderATranscriptOrAggregateNameIsNeverWaitedOn)
{
    // Opening a FIFO for reading waits for a writer: the mirror's own names must
    // be checked without opening anything but regular files.
    const HistoryItem plain = item(QStringLiteral("Lecture"), 100);
    const HistoryItem channelled = inChannel(item(QStringLiteral("Talk"), 100), QStringLiteral("Ocean"));
    const QString channelFolder = root + QStringLiteral("/Ocean");
    QDir().mkpath(channelFolder);
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + QStringLiteral("/Lecture.txt")).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(channelFolder + QStringLiteral("/_All videos.txt")).constData(), 0600), 0);

    // The writes run under a time limit, so a blocked open shows up as a missing result after ten
    // seconds instead of stopping the whole test run.
    const auto written = test::resultWithin(std::chrono::seconds(10), [&writer = writer, plain, channelled] {
        return std::pair{writer.write(plain), writer.write(channelled)};
    });
    ASSERT_TRUE(written.has_value()) << "the write hangs";
    const auto [plainPath, channelledPath] = *written;
    // A name held by something other than a regular file is treated like one taken by another
    // item, so the copy goes to the name with the id suffix.
    EXPECT_EQ(plainPath, root + QStringLiteral("/Lecture (") + plain.id.toString(QUuid::WithoutBraces).toUpper().left(6)
                             + QStringLiteral(").txt"));
    // The unusable aggregate does not keep the readable file from being written.
    EXPECT_EQ(channelledPath, channelFolder + QStringLiteral("/01 - Talk.txt"));
    for (const QString& fifo : {root + QStringLiteral("/Lecture.txt"), channelFolder + QStringLiteral("/_All videos.txt")}) {
        // lstat looks at the entry without opening it, so the check cannot block either; it shows
        // that neither FIFO was replaced or removed.
        struct stat status {};
        EXPECT_TRUE(::lstat(QFile::encodeName(fifo).constData(), &status) == 0 && S_ISFIFO(status.st_mode));
    }
}

TEST_F(TranscriptWriterTest, RebuildRemovesAnEmptyAggregateAndNeverTouchesAForeignOne)
{
    const HistoryItem one = inChannel(item(QStringLiteral("One"), 100), QStringLiteral("Talks"));
    ASSERT_TRUE(writer.write(one));
    const QString aggregate = writer.aggregatePath(QStringLiteral("Talks"), root);
    ASSERT_TRUE(QFileInfo::exists(aggregate));
    // An empty item list means the channel has nothing left to show, so its aggregate is removed
    // instead of being written with a header alone.
    writer.rebuildChannelAggregate(QStringLiteral("Talks"), {}, root);
    EXPECT_FALSE(QFileInfo::exists(aggregate));

    // The header names another channel, and that alone makes the file foreign although its path is
    // the one Talks would use.
    const QByteArray foreign = transcripttext::aggregateHeader(QStringLiteral("Other"), generated).toUtf8() + "kept\n";
    writeFile(aggregate, foreign);
    try {
        writer.rebuildChannelAggregate(QStringLiteral("Talks"), {one}, root);
        // Reached only when nothing was thrown. The try block is used instead of EXPECT_THROW
        // because the kind of the error is checked as well.
        ADD_FAILURE() << "a foreign aggregate was overwritten";
    } catch (const FileError& error) {
        EXPECT_EQ(error.kind(), FileError::Kind::fileWriteFileExists);
    }
    // Removal is held to the same ownership check as overwriting, so an empty list throws here
    // too.
    EXPECT_THROW(writer.rebuildChannelAggregate(QStringLiteral("Talks"), {}, root), FileError);
    EXPECT_EQ(readFile(aggregate), foreign);
}

TEST_F(TranscriptWriterTest, AChannelNamedDotDotStaysInsideTheMirrorRoot)
{
    const auto path = writer.write(inChannel(item(QStringLiteral(".."), 100), QStringLiteral("..")));
    ASSERT_TRUE(path.has_value());
    // Both the title and the channel ".." turn into "Untitled". Used as a folder name as it
    // stands, ".." would put the file in the parent of the mirror root.
    EXPECT_EQ(*path, root + QStringLiteral("/Untitled/01 - Untitled.txt"));
    EXPECT_EQ(writer.aggregatePath(QStringLiteral(".."), root), root + QStringLiteral("/Untitled/_All videos.txt"));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/Untitled/_All videos.txt")));
}

TEST_F(TranscriptWriterTest, UpdatingAnItemThatNewlyQualifiesRebuildsTheAggregateWithoutADuplicate)
{
    const QString channel = QStringLiteral("Talks");
    const HistoryItem first = inChannel(item(QStringLiteral("First"), 100, 2), channel);
    HistoryItem second = inChannel(item(QStringLiteral("Second"), 20, 1), channel);
    ASSERT_TRUE(writer.write(first));
    EXPECT_FALSE(writer.write(second)) << "too short for a file";
    // Lists the second item in the aggregate although it has no file yet; the update below
    // therefore meets a block that is already there.
    writer.rebuildChannelAggregate(channel, {first, second}, root);

    second.text = words(1, 100);
    // The item now has 100 words and gets its first file. The aggregate has to be rebuilt from the
    // given items, since appending a block as write() does would list Second twice.
    const auto path = writer.updateFile(second, {first, second});
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(QFileInfo(*path).fileName(), QStringLiteral("02 - Second.txt"));
    const QString aggregate = QString::fromUtf8(readFile(writer.aggregatePath(channel, root)));
    EXPECT_EQ(aggregate.count(QStringLiteral("VIDEO 1: First\n")), 1);
    EXPECT_EQ(aggregate.count(QStringLiteral("VIDEO 2: Second\n")), 1);
    EXPECT_EQ(aggregate.count(QStringLiteral("\u25B6  VIDEO")), 2);

    // No longer qualifying: the file goes, the aggregate still lists the item.
    second.text = QStringLiteral("short again");
    // An empty result here means that the item has no file any more, not that the update failed.
    EXPECT_FALSE(writer.updateFile(second, {first, second}));
    EXPECT_FALSE(QFileInfo::exists(*path));
    EXPECT_TRUE(readFile(writer.aggregatePath(channel, root)).contains("short again"));
}

TEST_F(TranscriptWriterTest, WriteReturnsNothingWhenTheFileWasNotWritten)
{
    // The mirror root's place is taken by a file: nothing can be written under it.
    writeFile(root, "not a folder");
    EXPECT_FALSE(writer.write(item(QStringLiteral("Lost"), 100)).has_value());
    EXPECT_FALSE(writer.write(inChannel(item(QStringLiteral("Lost"), 100), QStringLiteral("Talks"))).has_value());
    // A failed write is reported through the empty result and the log; no exception reaches the
    // caller.
    EXPECT_TRUE(test::loggedLines().contains(QStringLiteral("[transcribe] TranscriptWriter: could not write Lost.txt")));
}

TEST_F(TranscriptWriterTest, BlocksAreAppendedOnlyToTheAggregateOfTheirOwnChannel)
{
    // "A/B" and "A:B" sanitise to the same folder "A B".
    const HistoryItem slash = inChannel(item(QStringLiteral("Slash"), 100), QStringLiteral("A/B"));
    const HistoryItem colon = inChannel(item(QStringLiteral("Colon"), 100), QStringLiteral("A:B"));
    ASSERT_TRUE(writer.write(slash));
    const QString aggregate = writer.aggregatePath(QStringLiteral("A/B"), root);
    const QByteArray before = readFile(aggregate);
    // The header keeps the channel's name unsanitised, which is how the two channels can be told
    // apart in a folder they share.
    ASSERT_TRUE(before.startsWith("CHANNEL: A/B\n"));

    const auto path = writer.write(colon);
    ASSERT_TRUE(path.has_value()) << "the readable file is still written";
    EXPECT_EQ(QFileInfo(*path).path(), root + QStringLiteral("/A B"));
    // The block is left out and a line logged, because appending it would mix the talks of two
    // channels in one aggregate.
    EXPECT_EQ(readFile(aggregate), before);
    EXPECT_TRUE(test::loggedLines().contains(QStringLiteral("belongs to another channel than A:B")));
}

TEST_F(TranscriptWriterTest, RevealSelectsTheFileElseOpensTheChannelFolderElseTheRoot)
{
    const HistoryItem written = inChannel(item(QStringLiteral("Shown"), 100), QStringLiteral("Talks"));
    const auto path = writer.write(written);
    ASSERT_TRUE(path.has_value());
    writer.revealTranscriptFile(written);

    const HistoryItem unwritten = inChannel(item(QStringLiteral("Missing"), 100), QStringLiteral("Talks"));
    // The channel folder exists from the first write, so it is opened in place of the missing
    // file. The loose item below has neither a file nor a channel, which leaves the root.
    writer.revealTranscriptFile(unwritten);
    const HistoryItem loose = item(QStringLiteral("Loose"), 100);
    writer.revealTranscriptFile(loose);

    EXPECT_EQ(files.calls(), (QStringList{QStringLiteral("reveal ") + *path, QStringLiteral("open ") + channelFolder("Talks"),
                               QStringLiteral("open ") + root}));
}

TEST_F(TranscriptWriterTest, OpeningTheHistoryFolderCreatesItFirst)
{
    // Makes sure that the folder found afterwards was created by the call.
    ASSERT_FALSE(QFileInfo::exists(root));
    writer.openHistoryFolder();
    EXPECT_TRUE(QFileInfo(root).isDir());
    EXPECT_EQ(files.calls(), QStringList{QStringLiteral("open ") + root});
}

// A link at the mirror root or at a channel folder would send copies and
// aggregates elsewhere: nothing is written, found or removed through it.
TEST_F(TranscriptWriterTest, LinkedMirrorFoldersAreNeitherWrittenThroughNorSearched)
{
    const QString channel = QStringLiteral("Talks");
    const HistoryItem talk = inChannel(item(QStringLiteral("Talk"), 100), channel);
    const QString elsewhere = test::TemporaryHome::current().path() + QStringLiteral("/elsewhere");
    // Two rounds: first the mirror root itself is the link, then the channel folder inside a real
    // root.
    for (const QString& linked : {root, channelFolder(channel)}) {
        SCOPED_TRACE(linked.toStdString());
        QDir(root).removeRecursively();
        QFile::remove(root);
        QDir(elsewhere).removeRecursively();
        QDir().mkpath(elsewhere);
        QDir().mkpath(QFileInfo(linked).path());
        ASSERT_TRUE(QFile::link(elsewhere, linked));
        // Where the writer would end up if it followed the link: in elsewhere/Talks through a
        // linked root, in elsewhere itself through a linked channel folder.
        const QString before = linked == root ? elsewhere + QLatin1Char('/') + channel : elsewhere;
        // Rendered from the same item, so the lookup would recognise this copy as its own if it
        // searched through the link.
        writeFile(before + QStringLiteral("/01 - Talk.txt"), transcripttext::render(talk).toUtf8());
        writeFile(before + QStringLiteral("/_All videos.txt"), "not this one");

        EXPECT_FALSE(writer.write(talk).has_value());
        EXPECT_FALSE(writer.fileURL(talk, root).has_value());
        EXPECT_TRUE(writer.aggregatePath(channel, root).isEmpty());
        // Neither rebuild throws, in contrast to one that meets a foreign aggregate in a real
        // folder; the checks below show that they changed nothing.
        writer.rebuildChannelAggregate(channel, {talk}, root);
        writer.rebuildChannelAggregate(channel, {}, root);
        EXPECT_EQ(QDir(before).entryList(QDir::Files), (QStringList{"01 - Talk.txt", "_All videos.txt"}));
        EXPECT_EQ(readFile(before + QStringLiteral("/_All videos.txt")), "not this one");
        // Removes the link and not its target, so the next round can put a real folder in its
        // place.
        QFile::remove(linked);
    }
}

// The library's retention sweep at start over a library with readable copies:
// every file it sends to the Trash goes from the store's worker, never from
// the main thread. A large library's sweep, and the main thread's longest
// stall meanwhile, are measured by the library clear benchmark.
TEST_F(TranscriptWriterTest, RetentionSweepMovesTheOldResultsOnTheWorker)
{
    constexpr int itemCount = 40;
    const QString directory = test::TemporaryHome::current().path() + QStringLiteral("/library");
    QDir().mkpath(directory);
    QDir().mkpath(root);
    for (int i = 0; i < itemCount; ++i) {
        // Created 400 days before the golden item, far beyond the 30 days of retention set below.
        HistoryItem old = item(QStringLiteral("Old talk %1").arg(i), 100, 60 * 24 * 400);
        old.id = QUuid::createUuid();
        writeFile(historyfile::filePath(directory, old.id), historyfile::encode(old, false));
        writeFile(root + QLatin1Char('/') + old.sourceName + QStringLiteral(".txt"), transcripttext::render(old).toUtf8());
    }
    // Written before the store is made, because the sweep belongs to the store's start and must
    // find the setting in place.
    SettingsKeys::historyRetentionDays.write(UserDefaults::standard(), 30);

    const QThread* mainThread = QThread::currentThread();
    // Atomic because the trash operation may run on the store's worker while the test thread
    // waits. Both counters are declared before the store, so they outlive the operation that
    // refers to them.
    std::atomic<int> onMainThread{0};
    std::atomic<int> onWorker{0};
    HistoryStore::Dependencies dependencies;
    dependencies.directory = directory;
    dependencies.mirrorDirectory = root;
    dependencies.trashOperation = [&](const QString& path) {
        ++(QThread::currentThread() == mainThread ? onMainThread : onWorker);
        return ResultTrash::trashItem(path);
    };
    HistoryStore store(dependencies);
    // The fixture owns the writer, so the shared pointer gets a deleter that does nothing; an
    // ordinary one would delete a member of the fixture. The store is a local of the test and is
    // gone before the writer.
    store.setMirror(std::shared_ptr<TranscriptMirror>(&writer, [](TranscriptMirror*) {}));
    // Waiting for the load alone is not enough, as files may still be on their way to the Trash
    // when it ends.
    ASSERT_TRUE(QM_PUMP_UNTIL(!store.isLoading() && !store.isRemoving()));

    EXPECT_EQ(store.itemCount(), 0);
    EXPECT_TRUE(QDir(directory).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(root).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(onMainThread.load(), 0) << "the main thread moved old results to the Trash";
    // 40 items with a record and a readable copy each make at least 80 moves.
    EXPECT_GE(onWorker.load(), 2 * itemCount) << "each record and readable copy goes to the Trash";
}

// Delete and undo through the library store, with this writer as its mirror.
TEST_F(TranscriptWriterTest, DeleteAndUndoThroughTheLibraryKeepTheAggregateRight)
{
    HistoryStore::Dependencies dependencies;
    dependencies.directory = test::TemporaryHome::current().path() + QStringLiteral("/library");
    dependencies.mirrorDirectory = root;
    HistoryStore store(dependencies);
    store.setMirror(std::shared_ptr<TranscriptMirror>(&writer, [](TranscriptMirror*) {}));
    ASSERT_TRUE(QM_PUMP_UNTIL(!store.isLoading()));

    const QString channel = QStringLiteral("Talks");
    std::vector<HistoryItem> items;
    for (int n = 0; n < 3; ++n) {
        // Created 3, 2 and 1 minutes before the golden time, so the creation order is the same as
        // the order of the file numbers.
        items.push_back(inChannel(item(QStringLiteral("Talk %1").arg(n + 1), 100, 3 - n), channel));
        // The store must know the items as well as the writer: after a delete the aggregate is
        // made from those that remain in the library.
        store.insertAtFront(items.back());
        store.save(items.back());
        ASSERT_TRUE(writer.write(items.back()));
    }
    const QString aggregate = writer.aggregatePath(channel, root);
    // Reads the aggregate afresh on each call and returns its block titles in file order. mid(3)
    // cuts off the triangle and the two spaces after it.
    const auto blocks = [&] {
        QStringList titles;
        for (const QString& line : QString::fromUtf8(readFile(aggregate)).split(QLatin1Char('\n'))) {
            if (line.startsWith(QStringLiteral("\u25B6  VIDEO ")))
                titles << line.mid(3);
        }
        return titles;
    };
    ASSERT_EQ(blocks(), (QStringList{"VIDEO 1: Talk 1", "VIDEO 2: Talk 2", "VIDEO 3: Talk 3"}));

    ASSERT_TRUE(store.deleteItems({items[1].id}, QStringLiteral("Deleted")));
    // The removal goes on after deleteItems returns, so files and aggregate are looked at only
    // once it has ended.
    ASSERT_TRUE(QM_PUMP_UNTIL(!store.isRemoving()));
    // The rebuild closes the gap: Talk 3 was written as number 3 and is now listed as VIDEO 2.
    EXPECT_EQ(blocks(), (QStringList{"VIDEO 1: Talk 1", "VIDEO 2: Talk 3"}));
    EXPECT_FALSE(QFileInfo::exists(channelFolder(channel) + QStringLiteral("/02 - Talk 2.txt")));

    store.undoLastDelete();
    ASSERT_TRUE(QM_PUMP_UNTIL(!store.isUndoing()));
    EXPECT_EQ(blocks(), (QStringList{"VIDEO 1: Talk 1", "VIDEO 2: Talk 2", "VIDEO 3: Talk 3"}));
    // Undo brings the copy back under its former number, not under a new one such as 04, and its
    // block returns to the middle by creation time.
    EXPECT_TRUE(QFileInfo::exists(channelFolder(channel) + QStringLiteral("/02 - Talk 2.txt")));
    EXPECT_FALSE(store.lastSaveError().has_value());
}

} // namespace
} // namespace qm
