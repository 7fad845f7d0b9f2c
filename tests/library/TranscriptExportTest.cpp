// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/AtomicFile.h"
#include "core/settings/SettingsKeys.h"
#include "library/DurationText.h"
#include "library/LibraryDateText.h"
#include "library/export/ExportFailureText.h"
#include "library/export/MarkdownText.h"
#include "library/export/SubtitleText.h"
#include "library/export/SubtitleTime.h"
#include "library/export/TranscriptExport.h"
#include "support/FailureCauseCases.h"
#include "support/OrdinaryUser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sys/stat.h>

namespace qm {
namespace {

using Format = TranscriptExportFormat;

HistorySegment segment(float start, float end, const char* text, std::optional<QString> speaker = std::nullopt)
{
    return {start, end, QString::fromUtf8(text), std::move(speaker), std::nullopt};
}

const QString speakerA = QStringLiteral("A");
const QString speakerB = QStringLiteral("B");

// Speakers A, A, B, A; the first start is the float nearest 0.7 s and the last
// cue starts past the first hour.
HistoryItem fixtureItem()
{
    HistoryItem item;
    item.sourceName = QStringLiteral("talk.mp3");
    item.createdAt = QDateTime(QDate(2026, 12, 15), QTime(10, 30), QTimeZone::utc());
    item.language = QStringLiteral("de");
    item.model = QStringLiteral("base");
    item.text = QStringLiteral("Hello there. Fine, thanks. And you?");
    item.segments = {
        segment(0.7f, 2.0f, " Hello ", speakerA),
        segment(2.0f, 3.5f, "there.", speakerA),
        segment(3.5f, 5.0f, "Fine, thanks.", speakerB),
        segment(3725.5f, 3727.25f, "And you?", speakerA),
    };
    return item;
}

class TranscriptExportTest : public ::testing::Test {
protected:
    void SetUp() override { SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QStringLiteral("en")); }
};

TEST(SubtitleTime, MillisecondsAreRoundedToTheNearestAndHoursNeverWrap)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const struct {
        float seconds;
        const char* srt;
        const char* vtt;
    } cases[] = {
        {3725.5f, "01:02:05,500", "01:02:05.500"},
        {11.61f, "00:00:11,610", "00:00:11.610"}, // the float is a little below 11.61
        {0.7f, "00:00:00,700", "00:00:00.700"},
        {0.0f, "00:00:00,000", "00:00:00.000"},
        {0.0004f, "00:00:00,000", "00:00:00.000"},
        {0.0005f, "00:00:00,001", "00:00:00.001"}, // a half rounds up
        {1.0015f, "00:00:01,002", "00:00:01.002"},
        {59.999f, "00:00:59,999", "00:00:59.999"},
        {59.9996f, "00:01:00,000", "00:01:00.000"},    // the carry reaches the minutes
        {3599.9995f, "01:00:00,000", "01:00:00.000"}, // and the hours
        {360000.0f, "100:00:00,000", "100:00:00.000"},
        {-2.5f, "00:00:00,000", "00:00:00.000"},
        {nan, "00:00:00,000", "00:00:00.000"},
        {-infinity, "00:00:00,000", "00:00:00.000"},
        {infinity, "2562047788015:12:55,807", "2562047788015:12:55.807"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(srtTime(c.seconds), QLatin1String(c.srt)) << c.seconds;
        EXPECT_EQ(vttTime(c.seconds), QLatin1String(c.vtt)) << c.seconds;
    }
}

TEST(DurationText, WholeSecondsAsAClockFace)
{
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {59.9, "0:59"},
        {double(3599.99f), "59:59"},
        {3600, "1:00:00"},
        {7322, "2:02:02"},
        {360000, "100:00:00"},
        {-0.5, "0:00"},
        {-5, "??:??"},
        {std::nan(""), "??:??"},
        {std::numeric_limits<double>::infinity(), "??:??"},
        {1e19, "??:??"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(durationText(c.seconds), QLatin1String(c.text)) << c.seconds;

    EXPECT_EQ(chapterTimeText(std::nullopt), QStringLiteral("??:??"));
    EXPECT_EQ(chapterTimeText(59.9), QStringLiteral("0:59"));
    EXPECT_EQ(chapterTimeText(3600.0), QStringLiteral("1:00:00"));

    HistoryItem item = fixtureItem();
    EXPECT_EQ(itemDurationText(item), QStringLiteral("1:02:07")); // the last end, not the longest
    item.segments.clear();
    EXPECT_EQ(itemDurationText(item), std::nullopt);
}

TEST(SubtitleText, CuesNumberedFromOneWithTextAsStored)
{
    EXPECT_EQ(srtText(fixtureItem()), QStringLiteral("1\n00:00:00,700 --> 00:00:02,000\n Hello \n\n"
                                                     "2\n00:00:02,000 --> 00:00:03,500\nthere.\n\n"
                                                     "3\n00:00:03,500 --> 00:00:05,000\nFine, thanks.\n\n"
                                                     "4\n01:02:05,500 --> 01:02:07,250\nAnd you?\n\n"));
    EXPECT_EQ(vttText(fixtureItem()), QStringLiteral("WEBVTT\n\n"
                                                     "1\n00:00:00.700 --> 00:00:02.000\n Hello \n\n"
                                                     "2\n00:00:02.000 --> 00:00:03.500\nthere.\n\n"
                                                     "3\n00:00:03.500 --> 00:00:05.000\nFine, thanks.\n\n"
                                                     "4\n01:02:05.500 --> 01:02:07.250\nAnd you?\n\n"));

    HistoryItem empty = fixtureItem();
    empty.segments.clear();
    EXPECT_EQ(srtText(empty), QString());
    EXPECT_EQ(vttText(empty), QStringLiteral("WEBVTT\n\n"));
}

TEST_F(TranscriptExportTest, MarkdownHasTitleFactsAndOneBlockPerRunOfASpeaker)
{
    const HistoryItem item = fixtureItem();
    const QString expected = QStringLiteral("# talk.mp3\n\n- **Date:** ") + libraryDateText(item.createdAt, QStringLiteral("en"))
        + QStringLiteral("\n- **Language:** DE\n- **Model:** base\n- **Duration:** 1:02:07\n\n"
                         "**A:** Hello there.\n\n**B:** Fine, thanks.\n\n**A:** And you?\n\n");
    EXPECT_EQ(markdownText(item), expected);
}

TEST_F(TranscriptExportTest, MarkdownBodyFollowsTheSpeakersOfTheSegments)
{
    const struct {
        const char* label;
        std::vector<HistorySegment> segments;
        const char* body;
    } cases[] = {
        {"without segments the text is the body", {}, "Whole text.\n"},
        {"segments without speakers leave the text as the body",
         {segment(0, 1, "one"), segment(1, 2, "two")},
         "Whole text.\n"},
        {"a speaker with only white space between the same speaker is skipped",
         {segment(0, 1, "first", speakerA), segment(1, 2, " \n\t", speakerB), segment(2, 3, "second", speakerA)},
         "**A:** first second\n\n"},
        {"a segment without a speaker before a speaker is a bare block",
         {segment(0, 1, " bare\n"), segment(1, 2, "spoken", speakerA)},
         "bare\n\n**A:** spoken\n\n"},
        {"two absent speakers in a row merge",
         {segment(0, 1, "a", speakerA), segment(1, 2, "b"), segment(2, 3, "c")},
         "**A:** a\n\nb c\n\n"},
        {"the speaker is written as stored", {segment(0, 1, "hi", QStringLiteral(" Ana "))}, "** Ana :** hi\n\n"},
    };
    for (const auto& c : cases) {
        HistoryItem item = fixtureItem();
        item.text = QStringLiteral("Whole text.");
        item.segments = c.segments;
        const QString markdown = markdownText(item);
        EXPECT_TRUE(markdown.endsWith(QStringLiteral("\n\n") + QString::fromUtf8(c.body))) << c.label;
        EXPECT_EQ(markdown.contains(QStringLiteral("- **Duration:**")), !c.segments.empty()) << c.label;
    }
}

TEST_F(TranscriptExportTest, MarkdownFactsLeaveOutWhatIsNotKnownAndFollowTheInterfaceLanguage)
{
    HistoryItem item = fixtureItem();
    item.language.reset();
    item.model.clear();
    const QString date = libraryDateText(item.createdAt, QStringLiteral("en"));
    EXPECT_TRUE(markdownText(item).startsWith(QStringLiteral("# talk.mp3\n\n- **Date:** ") + date
                                              + QStringLiteral("\n- **Duration:** 1:02:07\n\n**A:**")));
    item.segments.clear();
    EXPECT_EQ(markdownText(item), QStringLiteral("# talk.mp3\n\n- **Date:** ") + date
                                      + QStringLiteral("\n\nHello there. Fine, thanks. And you?\n"));

    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QStringLiteral("es"));
    EXPECT_TRUE(markdownText(item).startsWith(QStringLiteral("# talk.mp3\n\n- **Fecha:** ")
                                              + libraryDateText(item.createdAt, QStringLiteral("es"))));
}

TEST_F(TranscriptExportTest, FormatsNamesAndContents)
{
    HistoryItem item = fixtureItem();
    item.text = QStringLiteral("Caf\u00e9 \u2014 no final line break");
    const QStringList names{QStringLiteral("talk.mp3.txt"), QStringLiteral("talk.mp3.md"), QStringLiteral("talk.mp3.srt"),
                            QStringLiteral("talk.mp3.vtt")};
    for (std::size_t i = 0; i < allTranscriptExportFormats.size(); ++i) {
        const Format format = allTranscriptExportFormats[i];
        EXPECT_EQ(defaultTranscriptExportFileName(item, format), names.at(qsizetype(i)));
        EXPECT_TRUE(transcriptExportAvailable(item, format));
    }

    // The text file is the text alone, UTF-8 without a byte-order mark.
    EXPECT_EQ(transcriptExportContents(item, Format::text), item.text.toUtf8());
    EXPECT_EQ(transcriptExportContents(item, Format::vtt), vttText(item).toUtf8());

    item.segments.clear();
    EXPECT_TRUE(transcriptExportAvailable(item, Format::text));
    EXPECT_TRUE(transcriptExportAvailable(item, Format::markdown));
    EXPECT_FALSE(transcriptExportAvailable(item, Format::srt));
    EXPECT_FALSE(transcriptExportAvailable(item, Format::vtt));
}

TEST_F(TranscriptExportTest, ADefaultNameWithFolderPartsIsOneFileInTheChosenFolder)
{
    QTemporaryDir root;
    const QString chosen = root.filePath(QStringLiteral("chosen"));
    ASSERT_TRUE(QDir().mkpath(chosen + QStringLiteral("/a")));
    HistoryItem item = fixtureItem();
    item.sourceName = QStringLiteral("../a/b");

    const QString name = defaultTranscriptExportFileName(item, Format::srt);
    EXPECT_FALSE(name.contains(u'/')) << name.toStdString();
    writeTranscriptExport(QDir(chosen).filePath(name), item, Format::srt);

    EXPECT_EQ(QDir(chosen).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    EXPECT_TRUE(QDir(chosen + QStringLiteral("/a")).isEmpty());
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    QFile written(QDir(chosen).filePath(name));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), srtText(item).toUtf8());
}

TEST_F(TranscriptExportTest, AnExportReplacesAnOldFileButAFailedOneLeavesItIntact)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("exports"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/talk.mp3.txt");
    const HistoryItem item = fixtureItem();
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old transcript, longer than the new one and then some");
    }

    // The old file is the writer's own and writable, so writing over it in
    // place would succeed; only the folder is read-only.
    ::chmod(QFile::encodeName(root.path()).constData(), 0755);
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    }
    const int result = test::asOrdinaryUser([&] {
        try {
            writeTranscriptExport(path, item, Format::text);
        } catch (const AtomicWriteError& error) {
            return QString::fromUtf8(error.what()).contains(path) ? 0 : 2;
        }
        return 1;
    });
    EXPECT_EQ(result, 0) << "1: the write succeeded, 2: the error did not name the file";
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old transcript, longer than the new one and then some"));
    kept.close();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("talk.mp3.txt")});

    ::chmod(QFile::encodeName(folder).constData(), 0755);
    writeTranscriptExport(path, item, Format::text);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), item.text.toUtf8());
}

TEST_F(TranscriptExportTest, FailureTextNamesTheFileAndShowsTheReasonOnlyWithTechnicalDetail)
{
    const QString file = QStringLiteral("talk.mp3.srt");
    const QString reason = QStringLiteral("Permission denied");
    const struct {
        const char* language;
        bool showDetail;
        const char* title;
        QString text;
    } cases[] = {
        {"en", false, "Export failed",
         QStringLiteral("Could not write talk.mp3.srt. Check permissions and free disk space, then try again.")},
        {"en", true, "Export failed", QStringLiteral("Could not write talk.mp3.srt: Permission denied")},
        {"ru", false, "Не удалось экспортировать",
         QStringLiteral("Не удалось записать talk.mp3.srt. Проверьте права доступа и свободное место на диске, "
                        "затем повторите попытку.")},
        {"es", true, "Error al exportar", QStringLiteral("No se pudo escribir talk.mp3.srt: Permission denied")},
    };
    for (const auto& c : cases) {
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QString::fromLatin1(c.language));
        SettingsKeys::showModelNames.write(UserDefaults::standard(), c.showDetail);
        EXPECT_EQ(exportFailureTitle(), QString::fromUtf8(c.title)) << c.language;
        EXPECT_EQ(exportFailureText(file, causedFailureOfWords(reason)), c.text) << c.language << c.showDetail;
    }
}

// A write that failed for a known cause names that cause, in every interface
// language, whatever words came with it (the system's, another language's,
// none); the file name and the system's words are then left out.
TEST_F(TranscriptExportTest, FailureTextOfAKnownCauseIsThatCausesSentence)
{
    SettingsKeys::showModelNames.write(UserDefaults::standard(), false);
    for (const char* language : test::interfaceLanguages) {
        const test::InterfaceLanguageScope scope(language);
        for (const QString& words : {QStringLiteral("Permission denied"), QStringLiteral("Schreiben fehlgeschlagen"), QString()}) {
            for (const test::FailureCauseCase& cause : test::failureCauseCases()) {
                SCOPED_TRACE(std::string(language) + " · " + words.toStdString() + " · " + cause.name);
                EXPECT_EQ(exportFailureText(QStringLiteral("talk.mp3.srt"), CausedFailure{words, cause.cause}),
                          cause.sentence());
            }
        }
    }
}

} // namespace
} // namespace qm
