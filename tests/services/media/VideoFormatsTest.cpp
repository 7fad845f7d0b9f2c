// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/VideoFormats.h"

#include "services/FakeHelper.h"
#include "platform/UserDefaults.h"
#include "platform/process/ChildProcessHandle.h"
#include "services/media/DownloadError.h"
#include "services/media/LinkProbe.h"
#include "services/media/SavedFileName.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::MediaDownloader {
namespace {

using Kind = VideoFormat::Kind;

// Text that does not parse gives a null document, whose array is empty. A typo in a JSON literal
// therefore shows up as an empty list, not as a parse error. An element that is not an object
// becomes an empty object instead of being skipped.
QList<QJsonObject> formats(const char* json)
{
    QList<QJsonObject> list;
    for (const QJsonValue& value : QJsonDocument::fromJson(json).array())
        list << value.toObject();
    return list;
}

// Keeps the order of the choices, so the comparisons below check the order of the menu as well as
// its entries.
QStringList labels(const QList<VideoFormat>& choices)
{
    QStringList list;
    for (const VideoFormat& choice : choices)
        list << choice.label;
    return list;
}

// Builds an expected selection. nullptr means that the selection has no such track, which differs
// from an empty format id: a combined file has only a picture id, and a sound choice only a sound
// id.
FormatSelection picked(const char* picture, const char* sound, qint64 height)
{
    return {picture ? std::optional(QString::fromUtf8(picture)) : std::nullopt,
            sound ? std::optional(QString::fromUtf8(sound)) : std::nullopt, height};
}

// Writes the shared settings, so it has to run before the code under test builds a text that is
// compared in English.
void useEnglish()
{
    UserDefaults::standard().setValue(QStringLiteral("ui.language"), QJsonValue(QStringLiteral("en")));
}

// Each format holds both tracks, so one alone makes a complete file. The sizes differ, so that a
// choice's size tells which format it came from.
const char* twoCombined = R"([
  {"format_id": "22", "vcodec": "avc1", "acodec": "mp4a", "ext": "mp4", "protocol": "https", "height": 720, "filesize": 700},
  {"format_id": "18", "vcodec": "avc1", "acodec": "mp4a", "ext": "mp4", "protocol": "https", "height": 360, "filesize": 300}])";

// The m3u8 format is the tallest on purpose: if it were let through, the top height would be 2160
// and the checks for 1080 would break. Opus has a higher bitrate than the m4a track, which
// separates "best compatible sound" from "best sound of any kind".
const char* pictureCombinedAndSound = R"([
  {"format_id": "137", "vcodec": "avc1.640028", "acodec": "none", "ext": "mp4", "height": 1080, "tbr": 4000, "filesize": 4000},
  {"format_id": "22", "vcodec": "avc1", "acodec": "mp4a", "ext": "mp4", "height": 720, "tbr": 1500, "filesize_approx": 1500.7},
  {"format_id": "140", "vcodec": "none", "acodec": "mp4a.40.2", "ext": "m4a", "abr": 129.5, "filesize": 130},
  {"format_id": "251", "vcodec": "none", "acodec": "opus", "ext": "webm", "abr": 160, "filesize": 160},
  {"format_id": "9", "vcodec": "avc1", "acodec": "mp4a", "ext": "mp4", "protocol": "m3u8_native", "height": 2160}])";

TEST(VideoFormats, ChoicesFollowTheOfferedTracks)
{
    // Two formats with both tracks: the heights, no sound choice, and 720p selects 720 alone.
    const auto combined = formats(twoCombined);
    const auto choices = formatChoices(combined, 60.0);
    EXPECT_EQ(labels(choices), (QStringList{QStringLiteral("Best available"), QStringLiteral("720p"), QStringLiteral("360p")}));
    // Height -1 stands for "no limit", and the size is that of the format this choice would fetch,
    // here 700 from format 22.
    EXPECT_EQ(choices[0], (VideoFormat{-1, QStringLiteral("Best available"), Kind::video, 700}));
    // The id is the kind's raw value, a dash and the height. The height -1 brings its own minus
    // sign, hence the two dashes.
    EXPECT_EQ(choices[0].id(), QStringLiteral("video--1"));
    // The sound is empty because format 22 already carries it. The height in the result is that of
    // the format found.
    EXPECT_EQ(selectFormats(combined, 720), picked("22", nullptr, 720));

    // A joinable picture, a combined file, an m4a and an opus track; the m3u8 format never counts.
    const auto mixed = formats(pictureCombinedAndSound);
    const auto mixedChoices = formatChoices(mixed, 60.0);
    // Heights come first in falling order, then the sound choices. Opus gets its own entry because
    // at 160 it beats the m4a track's 129.5, so the best sound is not the compatible one.
    EXPECT_EQ(labels(mixedChoices), (QStringList{QStringLiteral("Best available"), QStringLiteral("1080p"),
                                                 QStringLiteral("720p"), QStringLiteral("M4A"),
                                                 QStringLiteral("Opus 160 kbps"), QStringLiteral("WAV")}));
    // 4000 from format 137 and 130 from format 140. With the Opus track it would be 4160, so this
    // also pins which sound is joined to the picture.
    EXPECT_EQ(mixedChoices[1].approxBytes, 4130) << "picture plus sound";
    // No sound is added to this size, since format 22 is complete by itself: 1500.7 becomes 1500,
    // not 1630.
    EXPECT_EQ(mixedChoices[2].approxBytes, 1500) << "a fractional approximate size is truncated";
    EXPECT_EQ(mixedChoices[3], (VideoFormat{0, QStringLiteral("M4A"), Kind::audioM4A, 130}));
    EXPECT_EQ(mixedChoices[4].kind, Kind::audioOriginal);
    // The WAV size comes from the duration and not from a track's file size: 10,584,000 bytes over
    // 60 seconds are 176,400 bytes for each second.
    EXPECT_EQ(mixedChoices[5], (VideoFormat{0, QStringLiteral("WAV"), Kind::audioWAV, 10'584'000}));
    EXPECT_EQ(selectFormats(mixed, 1080), picked("137", "140", 1080));
    // Format 137 is 1080 high and so exceeds the limit of 720. The combined file wins and needs no
    // second track.
    EXPECT_EQ(selectFormats(mixed, 720), picked("22", nullptr, 720)) << "no picture-only format fits the limit";
    EXPECT_EQ(selectFormats(mixed, -1), picked("137", "140", 1080));
    // A limit above every usable format is no error. The result carries the height found, 1080,
    // which is the kind of value resolutionNotice compares with the one asked for.
    EXPECT_EQ(selectFormats(mixed, 2160), picked("137", "140", 1080)) << "the best the site really has";
    // Height 0 asks for sound alone and takes the compatible track, even though the Opus one has
    // the higher bitrate.
    EXPECT_EQ(selectFormats(mixed, 0), picked(nullptr, "140", 0));
    // The kind decides here, as all three sound choices have height 0. The original sound is the
    // best of any codec, 160 against 129.5.
    EXPECT_EQ(formatSelection(mixed, {0, QStringLiteral("x"), Kind::audioOriginal, {}}), picked(nullptr, "251", 0));
    // WAV is made from the compatible track when there is one, so this gives 140 and not 251.
    EXPECT_EQ(formatSelection(mixed, {0, QStringLiteral("x"), Kind::audioWAV, {}}), picked(nullptr, "140", 0));
    // The picture comes before the sound. In yt-dlp's format syntax a comma asks for two separate
    // files, while a plus would ask yt-dlp to merge them itself.
    EXPECT_EQ(formatIdArgument(*selectFormats(mixed, 1080)), QStringLiteral("137,140"));
}

TEST(VideoFormats, EdgesOfTheChoiceRules)
{
    // A vp9 webm picture is neither offered nor selected: "Best available" falls to 720.
    const auto vp9 = formats(R"([
      {"format_id": "248", "vcodec": "vp9", "acodec": "none", "ext": "webm", "height": 1080, "tbr": 3000},
      {"format_id": "22", "vcodec": "avc1", "acodec": "mp4a", "ext": "mp4", "height": 720},
      {"format_id": "140", "vcodec": "none", "acodec": "mp4a", "ext": "m4a", "abr": 128}])");
    EXPECT_FALSE(labels(formatChoices(vp9, {})).contains(QStringLiteral("1080p")));
    // With -1 there is no height limit, so only the codec and container rules can have ruled out
    // the 1080 format.
    EXPECT_EQ(selectFormats(vp9, -1), picked("22", nullptr, 720));

    // Without a compatible sound track a picture-only format is not offered at all.
    const auto noCompatibleSound = formats(R"([
      {"format_id": "137", "vcodec": "avc1", "acodec": "none", "ext": "mp4", "height": 1080},
      {"format_id": "251", "vcodec": "none", "acodec": "opus", "ext": "webm", "abr": 160}])");
    // "Best available" disappears together with the last picture choice. "M4A" is missing as well,
    // as no compatible sound exists, but WAV is still offered with only an Opus track to make it
    // from.
    EXPECT_EQ(labels(formatChoices(noCompatibleSound, {})), (QStringList{QStringLiteral("Opus 160 kbps"), QStringLiteral("WAV")}));

    // Two sound tracks with the same bitrate: the earlier one. The best of any kind
    // being the compatible one leaves only "M4A" and "WAV".
    const auto tie = formats(R"([
      {"format_id": "a", "vcodec": "none", "acodec": "mp4a", "ext": "m4a", "abr": 128},
      {"format_id": "b", "vcodec": "none", "acodec": "mp4a", "ext": "m4a", "abr": 128}])");
    EXPECT_EQ(selectFormats(tie, 0), picked(nullptr, "a", 0));
    const auto tieChoices = formatChoices(tie, {});
    EXPECT_EQ(labels(tieChoices), (QStringList{QStringLiteral("M4A"), QStringLiteral("WAV")}));
    EXPECT_FALSE(tieChoices[1].approxBytes) << "no duration, no WAV size";

    // No sound-only format: no sound choice at all, not even WAV; nothing at all gives nothing.
    EXPECT_EQ(labels(formatChoices(formats(twoCombined), 60.0)).filter(QStringLiteral("WAV")).size(), 0);
    EXPECT_TRUE(formatChoices({}, 60.0).isEmpty());
    // An empty list gives an empty optional and not a selection with two empty tracks, so callers
    // have to test the result before they dereference it.
    EXPECT_FALSE(selectFormats({}, -1));

    // A duration too long for a 64-bit size gives no estimate instead of stopping the program.
    EXPECT_FALSE(formatChoices(tie, 1e300).last().approxBytes);
}

TEST(VideoFormats, SizesLabelsAndNotices)
{
    useEnglish();
    // An exact size of 0 counts as known and is not replaced by the approximate one. A string is
    // not taken as a number, so the second row falls back to 9.9, cut to 9. Negative sizes are
    // refused in both fields.
    struct SizeCase {
        const char* json;
        std::optional<qint64> size;
    };
    for (const SizeCase& c : {SizeCase{R"({"filesize": 0, "filesize_approx": 9})", 0},
                              SizeCase{R"({"filesize": "12", "filesize_approx": 9.9})", 9},
                              SizeCase{R"({"filesize": -3.5, "filesize_approx": -1.5})", std::nullopt},
                              SizeCase{R"({})", std::nullopt}}) {
        EXPECT_EQ(formatSize(QJsonDocument::fromJson(c.json).object()), c.size) << c.json;
    }
    // Bitrates are rounded, so 127.5 reads as 128, and 0.4 would round to 0 and is left out. "tbr"
    // goes before "abr", as 96 against 500 shows, and an absurd 1e308 is dropped. An unlisted
    // codec falls back to the file extension in capitals, and with neither field the label is
    // "AUDIO".
    struct LabelCase {
        const char* json;
        const char* label;
    };
    for (const LabelCase& c : {LabelCase{R"({"acodec": "mp4a.40.2", "abr": 127.5})", "AAC 128 kbps"},
                               LabelCase{R"({"acodec": "aac", "tbr": 0.4})", "AAC"},
                               LabelCase{R"({"acodec": "vorbis", "tbr": 96, "abr": 500})", "Vorbis 96 kbps"},
                               LabelCase{R"({"acodec": "opus", "abr": 1e308})", "Opus"},
                               LabelCase{R"({"acodec": "flac"})", "FLAC"},
                               LabelCase{R"({"acodec": "mp3"})", "MP3"},
                               LabelCase{R"({"acodec": "alac", "ext": "caf"})", "CAF"},
                               LabelCase{R"({})", "AUDIO"}}) {
        EXPECT_EQ(audioLabel(QJsonDocument::fromJson(c.json).object()), QString::fromUtf8(c.label)) << c.json;
    }
    // The first number is the height asked for, the second the one found. A notice is due only
    // when a definite height was asked for and a smaller picture was found. So -1, equal heights
    // and a found height of 0, which means sound alone, give none.
    EXPECT_EQ(resolutionNotice(2160, 1080),
              QStringLiteral("This site does not have 2160p for this video, so Quillmarsh will save 1080p — the best it really offers."));
    EXPECT_FALSE(resolutionNotice(-1, 1080));
    EXPECT_FALSE(resolutionNotice(1080, 1080));
    EXPECT_FALSE(resolutionNotice(720, 0));
}

TEST(VideoFormats, KindsAndIdentity)
{
    // Checks both directions at once: a kind whose raw value was changed in only one of the two
    // functions would no longer come back as itself.
    for (const Kind kind : {Kind::video, Kind::audioM4A, Kind::audioOriginal, Kind::audioWAV})
        EXPECT_EQ(VideoFormat::kindFromRawValue(VideoFormat::rawValue(kind)), kind);
    // Raw values are matched with their exact case, and an unknown one gives an empty optional
    // instead of some default kind.
    EXPECT_FALSE(VideoFormat::kindFromRawValue(QStringLiteral("Video")));
    // These two differ only in the size, unknown against zero bytes. The id leaves the size out,
    // so both share one id although they are not equal.
    const VideoFormat unsized{0, QStringLiteral("M4A"), Kind::audioM4A, std::nullopt};
    const VideoFormat zero{0, QStringLiteral("M4A"), Kind::audioM4A, 0};
    EXPECT_EQ(unsized.id(), QStringLiteral("audioM4A-0"));
    EXPECT_NE(unsized, zero);
    // Equality includes the size, so the set keeps both values and drops only the repeated one:
    // three entries go in, two stay.
    const QSet<VideoFormat> set{unsized, zero, unsized};
    EXPECT_EQ(set.size(), 2);
}

TEST(SavedFileName, BaseNamesAreCleanedAndNeverLeaveTheirFolder)
{
    const QString twoHundred(200, u'x');
    // A row without an id leaves the brackets out, and so does an id with nothing left after
    // cleaning, such as the lone control character in the last row.
    struct Case {
        QString title;
        std::optional<QString> id;
        QString base;
    };
    // Separators and control characters turn into spaces, and pairs of spaces are halved once: the
    // colon and the space after it become one space, but three spaces become two. The title is cut
    // to 120 characters before the id is added. The title ".." gives "video", and the slash in
    // "../x" is replaced, so neither can name a parent folder.
    for (const Case& c : {Case{QStringLiteral("  A/B: c\td \n"), QStringLiteral("abc"), QStringLiteral("A B c d [abc]")},
                          Case{QStringLiteral("a   b"), std::nullopt, QStringLiteral("a  b")},
                          Case{QStringLiteral(" / / "), QString(), QStringLiteral("video")},
                          Case{twoHundred, QStringLiteral("id"), QString(120, u'x') + QStringLiteral(" [id]")},
                          Case{QStringLiteral(".."), QStringLiteral("../x"), QStringLiteral("video [.. x]")},
                          Case{QStringLiteral("a") + QChar(0) + u'b' + QChar(7) + u'c', QString(QChar(1)),
                               QStringLiteral("a b c")}}) {
        EXPECT_EQ(fileBaseName(c.title, c.id), c.base) << c.title.toStdString();
    }
}

TEST(SavedFileName, NamesFitInTwoHundredFiftyFiveBytesAtACharacterBoundary)
{
    // 120 CJK characters are 360 bytes of UTF-8; with a bracketed id even more.
    const QString base = fileBaseName(QString(120, QChar(0x6F22)), QStringLiteral("abc"));
    const QString name = fittedFileName(base, QStringLiteral(" (12).mp4"));
    // The limit covers the whole name with its suffix. The nine bytes of " (12).mp4" leave 246 for
    // the base, far less than the 360 that the title alone needs.
    EXPECT_LE(name.toUtf8().size(), maximumFileNameBytes);
    EXPECT_GT(name.toUtf8().size(), maximumFileNameBytes - 3) << "only whole characters are dropped";
    EXPECT_TRUE(name.endsWith(QStringLiteral(" (12).mp4")));
    // Half of a surrogate pair has no UTF-8 form and would come back as a replacement character,
    // so the round trip would give another string.
    EXPECT_TRUE(QString::fromUtf8(name.toUtf8()) == name) << "no character was cut in half";
    // Each emoji takes four bytes in UTF-8 but two units in a QString. The suffix has four units,
    // so the total length is even as long as no pair was split, and a split pair would make it
    // odd.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80").repeated(100);
    EXPECT_EQ(QString::fromUtf8(fittedFileName(emoji, QStringLiteral(".m4a")).toUtf8()).size() % 2, 0);
    EXPECT_EQ(fittedFileName(QStringLiteral("short"), QStringLiteral(".mp4")), QStringLiteral("short.mp4"));
}

TEST(SavedFileName, AMoveTakesTheNextFreeNumberAndReplacesNothing)
{
    QTemporaryDir downloads;
    // The file is closed when the lambda returns, so the bytes are on disk before the move looks
    // at the folder.
    const auto write = [](const QString& path, const QByteArray& body) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(body);
    };
    write(downloads.filePath(QStringLiteral("Clip [abc].mp4")), "first");
    write(downloads.filePath(QStringLiteral("Clip [abc] (2).mp4")), "second");
    QDir().mkdir(downloads.filePath(QStringLiteral("Clip [abc] (3).mp4")));  // a folder counts as taken too
    QTemporaryDir work;
    write(work.filePath(QStringLiteral("joined.mp4")), "new");
    const QString saved = moveToFreeName(work.filePath(QStringLiteral("joined.mp4")), downloads.path(),
                                         QStringLiteral("Clip [abc]"), QString(), QStringLiteral("mp4"));
    // The plain name is tried first and numbering starts at 2. With the plain name, (2) and (3)
    // taken, the first free one is (4).
    EXPECT_EQ(saved, downloads.filePath(QStringLiteral("Clip [abc] (4).mp4")));
    QFile first(downloads.filePath(QStringLiteral("Clip [abc].mp4")));
    first.open(QIODevice::ReadOnly);
    EXPECT_EQ(first.readAll(), QByteArray("first"));
    // The source has to be gone, which tells a move from a copy.
    EXPECT_FALSE(QFile::exists(work.filePath(QStringLiteral("joined.mp4"))));
    // A missing source throws instead of returning a name, so a caller never gets a path under
    // which nothing was saved.
    EXPECT_THROW(moveToFreeName(work.filePath(QStringLiteral("gone.mp4")), downloads.path(), QStringLiteral("x"),
                                QString(), QStringLiteral("mp4")),
                 std::runtime_error);
}

// Runs the probe against a fake helper, whose behaviour is picked by the last part of the link,
// such as "badjson" or "sleep". The language is set at construction because the failure texts are
// compared word for word.
struct ProbeFixture {
    test::FakeHelper helper;
    ProbeFixture() { useEnglish(); }
    // Turns the outcome into text, so one comparison covers both the failure and its wording. Only
    // DownloadError is caught: another exception leaves this function and fails the test by
    // itself. A shorter limit lets a test meet the timeout without waiting for the real one.
    std::string failureOf(const QString& action, const ChildProcessRunner::StartCallback& onStart = {},
                          std::chrono::milliseconds limit = probeLimit)
    {
        try {
            probeInfo(QUrl(QStringLiteral("https://video.example.org/") + action), helper.path(), onStart, {}, limit);
            return "(no failure)";
        } catch (const DownloadError& error) {
            return error.message().toStdString();
        }
    }
};

TEST(LinkProbe, ReadsTheInfoJsonAndTellsEveryFailureApart)
{
    ProbeFixture fixture;
    const ProbeInfo probe = probeInfo(QUrl(QStringLiteral("https://video.example.org/clip")), fixture.helper.path(), {}, {});
    EXPECT_EQ(probe.title, QStringLiteral("Clip"));
    EXPECT_EQ(probe.id, QStringLiteral("abc"));
    EXPECT_EQ(probe.duration, 1.0);
    EXPECT_EQ(probe.formats.size(), 2);
    // The whole command line is pinned. "-J" prints the information as JSON without downloading,
    // and "--" ends the options, so a link that begins with a dash cannot be read as one.
    EXPECT_EQ(fixture.helper.runs().first(),
              QStringLiteral("-J --no-warnings --no-playlist --socket-timeout 20 -- https://video.example.org/clip"));

    EXPECT_EQ(fixture.failureOf(QStringLiteral("badjson")), "Couldn't read available formats for this URL.");
    // A helper that never stops writing is stopped at the output limit
    // instead of filling memory, and the link fails as unreadable.
    EXPECT_EQ(fixture.failureOf(QStringLiteral("flood")), "Couldn't read available formats for this URL.");
    EXPECT_EQ(fixture.failureOf(QStringLiteral("fail")),
              "The connection to the site was lost during the download. Check the connection and try again.");
    // Nobody asked this child to stop, so its end is told as unexpected. The next case also ends
    // by a terminated child, but there the request came through the handle.
    EXPECT_EQ(fixture.failureOf(QStringLiteral("crash")), "The download helper stopped unexpectedly. Try the link again.");
    // Terminates the child from the start callback, as soon as there is a handle. An end asked for
    // in this way must read as a cancellation and not as a crash.
    EXPECT_EQ(fixture.failureOf(QStringLiteral("sleep"),
                                [](const std::shared_ptr<ChildProcessHandle>& child) { child->terminate(); }),
              "Cancelled");
    // The same sleeping helper, now ended by the limit: the text depends on who ended the child
    // and not only on the fact that it ended.
    EXPECT_EQ(fixture.failureOf(QStringLiteral("sleep"), {}, std::chrono::milliseconds(300)),
              "This site did not answer in time. Check the connection and try the link again.");
}

TEST(LinkProbe, MissingFieldsTakeTheirDefaults)
{
    // Fields of the wrong type count as missing: the numeric title becomes "video", the numeric id
    // and the quoted duration stay empty. The bare 1 among the formats is skipped without losing
    // the object after it.
    const auto probe = parseProbeOutput(R"({"title": 5, "id": 7, "duration": "60", "formats": [1, {"format_id": "x"}]})");
    // ASSERT and not EXPECT, since the lines below dereference the result.
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->title, QStringLiteral("video"));
    EXPECT_FALSE(probe->id);
    EXPECT_FALSE(probe->duration);
    EXPECT_EQ(probe->formats.size(), 1);
    EXPECT_FALSE(parseProbeOutput("[1, 2]"));
}

TEST(LinkProbe, AvailableFormatsGiveTheTitleAndTheChoices)
{
    ProbeFixture fixture;
    // No helper path is passed here, so the function has to find the helper itself. The run count
    // at the end shows that it found the fixture's.
    const AvailableFormats available = availableFormats(QUrl(QStringLiteral("https://video.example.org/clip")), {}, {});
    EXPECT_EQ(available.title, QStringLiteral("Clip"));
    EXPECT_EQ(labels(available.formats), (QStringList{QStringLiteral("Best available"), QStringLiteral("1080p"),
                                                      QStringLiteral("M4A"), QStringLiteral("WAV")}));
    // A link that is not a web address is refused before a helper is started, so the count below
    // still holds only the run from the first call.
    EXPECT_THROW(availableFormats(QUrl(QStringLiteral("file:///srv/clip")), {}, {}), DownloadError);
    EXPECT_EQ(fixture.helper.runs().size(), 1);
}

} // namespace
} // namespace qm::MediaDownloader
