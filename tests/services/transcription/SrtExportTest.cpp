// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/TranscriptionService.h"

#include "services/TimedSegments.h"
#include "support/EventLoop.h"
#include "support/TestPaths.h"
#include "support/services/TranscriptionDependencies.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Checks the export of a published transcript as an SRT file beside its media file. A test
// publishes a result together with the path it came from, calls exportSRT for the media file, and
// then reads the progress note and the folder. The export depends on that order: it works on the
// last published result and refuses one that has another source, no source or no segments. This
// helper builds the one timed segment that the refused results need.
TranscriptionSegment segment(int id, float start, float end, const QString& text)
{
    TranscriptionSegment s;
    s.id = id;
    s.start = start;
    s.end = end;
    s.text = text;
    return s;
}

class SrtExportTest : public ::testing::Test {
protected:
    // Declared before `media`, whose initialiser asks the folder for a path. Members are
    // initialised in the order of declaration.
    QTemporaryDir folder;
    TranscriptionService service{test::transcriptionDependencies()};
    QString media = folder.filePath(u"talk.mp4"_qs);

    void TearDown() override { test::drainMainThread(); }

    // Hidden files are listed too, so a leftover under a hidden name would also show up.
    QStringList entries() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }
};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(SrtExportTest, TheResultOfThisFileIsWrittenBesideItWithoutReplacingAnExistingFile)
{
    QFile(media).open(QIODevice::WriteOnly);
    const QByteArray golden = readAll(test::sourceDirectory() + u"/tests/fixtures/transcription/talk.srt"_qs);
    // readAll gives an empty array for a file it cannot open, so without this check a missing
    // fixture would equal a missing export.
    ASSERT_FALSE(golden.isEmpty());
    PublishedResult talk;
    talk.text = u"Welcome to the talk. Today: subtitles, done right. Thank you."_qs;
    // The segments carry stray blanks and a line break, and the last starts at 3661.5 s, past one
    // hour, so the hour field is exercised as well.
    talk.segments = {test::timedSegment(0, 2.3f, u" Welcome to the talk."_qs),
                     test::timedSegment(2.3f, 5.75f, u"Today: subtitles, done right.\n"_qs),
                     test::timedSegment(3661.5f, 3664, u"Thank you."_qs)};
    service.publishResult(talk, media);

    service.exportSRT(media);
    EXPECT_EQ(service.state().progressNote, u"SRT saved: talk.srt"_qs);
    EXPECT_EQ(readAll(folder.filePath(u"talk.srt"_qs)), golden);

    QFile edited(folder.filePath(u"talk.srt"_qs));
    // Changing the first export makes an overwrite visible: the second export must take the name
    // "talk (2).srt" and leave this text alone.
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly | QIODevice::Truncate));
    edited.write("edited by hand");
    edited.close();
    service.exportSRT(media);
    EXPECT_EQ(service.state().progressNote, u"SRT saved: talk (2).srt"_qs);
    EXPECT_EQ(readAll(folder.filePath(u"talk.srt"_qs)), QByteArray("edited by hand"));
    EXPECT_EQ(readAll(folder.filePath(u"talk (2).srt"_qs)), golden);
}

TEST_F(SrtExportTest, OnlyAResultWithSegmentsFromThisVeryFileIsExported)
{
    QFile(media).open(QIODevice::WriteOnly);
    struct Case {
        const char* label;
        PublishedResult result;
        std::optional<QString> source;
    };
    // This result has segments, so in its two rows the source alone is the reason for refusal. The
    // untimed one has the right source and lacks segments.
    PublishedResult timed{u"Hello there."_qs, {segment(0, 0, 1.5f, u" Hello there."_qs)}, u"en"_qs, {}};
    PublishedResult untimed{u"Hello there."_qs, {}, u"en"_qs, {}};
    const Case cases[] = {
        {"another file's result", timed, folder.filePath(u"other.mp4"_qs)},
        {"a result of samples", timed, std::nullopt},
        {"no segments", untimed, media},
    };
    for (const Case& c : cases) {
        service.publishResult(c.result, c.source);
        service.exportSRT(media);
        EXPECT_TRUE(service.state().progressNote.startsWith(u"SRT export failed: "_qs)) << c.label;
        // The media file must still be the sole entry, so a refused export leaves no partial file
        // behind.
        EXPECT_EQ(entries(), QStringList{u"talk.mp4"_qs}) << c.label;
    }
}

} // namespace
} // namespace qm
