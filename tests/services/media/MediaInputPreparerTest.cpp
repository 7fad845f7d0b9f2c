// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/MediaInputPreparer.h"

#include "base/CancellationError.h"
#include "core/AppFolders.h"
#include "core/FailureCause.h"
#include "core/Localization.h"
#include "platform/UserDefaults.h"
#include "resources/LocalComputeCoordinator.h"
#include "services/MediaFixtures.h"
#include "support/FailureCauseCases.h"
#include "support/LoggedText.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace qm {
namespace {

using test::AudioFixture;
using test::VideoFixture;

// These must match the English status texts to the letter, including the single ellipsis
// character. The fixture sets the language to English for that reason.
const QString preparingText = QStringLiteral("Preparing the audio track locally…");
const QString convertingText = QStringLiteral("Converting this format locally…");

struct PreparerFixture {
    QTemporaryDir folder;
    // The preparer below is built from this coordinator, so it has to be declared first.
    std::shared_ptr<LocalComputeCoordinator> coordinator = LocalComputeCoordinator::create();
    MediaInputPreparer preparer{*coordinator};
    QStringList statuses;

    PreparerFixture()
    {
        // The language is a setting shared by the process and other tests change it, so each
        // fixture sets it again.
        UserDefaults::standard().setValue(QStringLiteral("ui.language"), QJsonValue(QStringLiteral("en")));
    }
    QString path(const char* name) const { return folder.filePath(QLatin1String(name)); }
    // Every status the preparer reports is appended in order. The list is not cleared between
    // calls, so a test that prepares several files checks the statuses of all of them together.
    PreparedMediaInput prepare(const QString& input, std::stop_token token = {})
    {
        return preparer.prepare(input, token, [this](const QString& text) { statuses.append(text); });
    }
    // This looks in the application's temporary folder, not in the fixture's own. A test that
    // prepares a copy must call cleanup(), or a later test that expects an empty list will find
    // it.
    static QStringList temporaryMediaFiles()
    {
        return QDir(appTemporaryFolder()).entryList({QStringLiteral("quillmarsh-media-*")}, QDir::Files);
    }
    bool permitIsFree() const { return !coordinator->queueStatus().active.has_value(); }
};

// Counts frames from the file size alone: 44 bytes of header, then 2 bytes for each channel's
// sample. One second of 16 kHz mono is 32044 bytes, and (32044 - 44) / 2 = 16000. It holds only
// for 16-bit PCM with the plain 44-byte header.
qint64 wavFrames(const QString& path, int channels)
{
    return (QFileInfo(path).size() - 44) / (2 * channels);
}

TEST(MediaInputPreparer, AFileThatReadsAsAudioIsUsedInPlace)
{
    PreparerFixture fixture;
    // The second value is FFmpeg's name for the output format, and "ipod" is its name for M4A.
    for (const auto& [name, format, encoder] : {std::tuple{"tone.wav", "wav", "pcm_s16le"},
                                                std::tuple{"tone.m4a", "ipod", "aac"},
                                                std::tuple{"tone.flac", "flac", "flac"}}) {
        const QString input = fixture.path(name);
        test::writeMediaFixture(input, format, std::nullopt, AudioFixture{encoder}, 0.5);
        const PreparedMediaInput prepared = fixture.prepare(input);
        EXPECT_EQ(prepared.url, input) << name;
        EXPECT_EQ(prepared.originalURL, input);
        EXPECT_FALSE(prepared.temporaryURL.has_value());
        // With no temporary copy, cleanup() must do nothing. Deleting `url` here would destroy the
        // user's own file, as it is the same path as the input.
        prepared.cleanup();
        EXPECT_TRUE(QFileInfo::exists(input));
    }
    // Checked after all three files: none of them may show a status, since nothing is copied or
    // converted.
    EXPECT_TRUE(fixture.statuses.isEmpty());
}

TEST(MediaInputPreparer, AVideoWithAacGivesItsSoundTrackCopiedIntoATemporaryM4a)
{
    PreparerFixture fixture;
    const QString input = fixture.path("clip.mp4");
    test::writeMediaFixture(input, "mp4", VideoFixture{}, AudioFixture{"aac"}, 1.0);
    const PreparedMediaInput prepared = fixture.prepare(input);

    ASSERT_TRUE(prepared.temporaryURL.has_value());
    EXPECT_EQ(prepared.url, *prepared.temporaryURL);
    EXPECT_EQ(prepared.originalURL, input);
    const QFileInfo file(prepared.url);
    EXPECT_EQ(file.absolutePath(), appTemporaryFolder());
    EXPECT_TRUE(file.fileName().startsWith(QStringLiteral("quillmarsh-media-")));
    EXPECT_EQ(file.suffix(), QStringLiteral("m4a"));
    const test::MediaFacts facts = test::readMediaFacts(prepared.url);
    // The codec is still AAC, and the converting status is absent below, as expected of a copy
    // without decoding.
    EXPECT_EQ(facts.audioCodec, QStringLiteral("aac"));
    EXPECT_FALSE(facts.hasVideo);
    // AAC comes in packets of 1024 samples, about 21 ms at 48 kHz, so the copy's length can differ
    // a little from the length asked for.
    EXPECT_NEAR(facts.audioSeconds, 1.0, 0.05);
    EXPECT_EQ(fixture.statuses, QStringList({preparingText}));
    EXPECT_TRUE(fixture.permitIsFree());
    // Only the copy goes; the original video must outlive the cleanup.
    prepared.cleanup();
    EXPECT_FALSE(QFileInfo::exists(prepared.url));
    EXPECT_TRUE(QFileInfo::exists(input));
}

TEST(MediaInputPreparer, AWebmWithOpusIsDecodedTo16kHzMono16BitWav)
{
    PreparerFixture fixture;
    const QString input = fixture.path("clip.webm");
    // Opus sound takes the other route: it is decoded to WAV where AAC was copied into an M4A.
    test::writeMediaFixture(input, "webm", VideoFixture{"libvpx"}, AudioFixture{"libopus"}, 1.0);
    const PreparedMediaInput prepared = fixture.prepare(input);

    ASSERT_TRUE(prepared.temporaryURL.has_value());
    EXPECT_EQ(QFileInfo(prepared.url).suffix(), QStringLiteral("wav"));
    const test::MediaFacts facts = test::readMediaFacts(prepared.url);
    EXPECT_EQ(facts.audioCodec, QStringLiteral("pcm_s16le"));
    EXPECT_EQ(facts.sampleRate, 16000);
    EXPECT_EQ(facts.channels, 1);
    // One second at 16000 Hz gives 16000 frames, and one frame either way is allowed for rounding.
    EXPECT_NEAR(wavFrames(prepared.url, 1), 16000, 1);
    // Both statuses appear, in this order: the preparing text comes first even when the sound ends
    // up being converted.
    EXPECT_EQ(fixture.statuses, QStringList({preparingText, convertingText}));
    EXPECT_TRUE(fixture.permitIsFree());
    prepared.cleanup();
    EXPECT_TRUE(PreparerFixture::temporaryMediaFiles().isEmpty());
}

TEST(MediaInputPreparer, AFileWithoutAudioFailsWithTheDecoderSentenceAndLogsTheReason)
{
    PreparerFixture fixture;
    const QString input = fixture.path("silent.mp4");
    test::writeMediaFixture(input, "mp4", VideoFixture{}, std::nullopt, 1.0);
    // The same file is tried in both languages, so the sentence must be looked up when the failure
    // happens and not kept from the first run.
    for (const auto& [language, expected] :
         {std::pair{"en", "This file does not contain a readable audio track, or its codec is damaged."},
          std::pair{"ru", "В файле нет читаемой аудиодорожки либо его кодек повреждён."}}) {
        UserDefaults::standard().setValue(QStringLiteral("ui.language"), QJsonValue(QLatin1String(language)));
        try {
            fixture.prepare(input);
            // Records the failure without leaving the loop, so the other language is still tried.
            ADD_FAILURE() << "prepared a file without audio";
        } catch (const MediaInputPreparer::PreparationError& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(expected));
        }
    }
    // Only the start of the line is compared, because the reason after the colon depends on the
    // decoder. The log line stays in English although the last run was in Russian.
    EXPECT_TRUE(test::loggedLines().contains(QStringLiteral("Built-in media decoder failed for silent.mp4: ")));
    EXPECT_TRUE(PreparerFixture::temporaryMediaFiles().isEmpty());
    EXPECT_TRUE(fixture.permitIsFree());
}

// An empty file and one this user may not read are named as such, not as a
// file without an audio track, which is all the decoder could say of both.
TEST(MediaInputPreparer, AnEmptyOrUnreadableFileIsNamedBeforeTheDecoderTries)
{
    PreparerFixture fixture;
    const QString empty = fixture.path("empty.mp3");
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement with 0 bytes inside.
    QFile(empty).open(QIODevice::WriteOnly);
    const QString locked = fixture.path("locked.wav");
    test::writeMediaFixture(locked, "wav", std::nullopt, AudioFixture{"pcm_s16le"}, 1.0);
    // The owner keeps only the right to write, so reading is refused. The temporary folder can
    // still delete the file, because on Unix that depends on the folder's permissions.
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    const struct {
        const char* name;
        QString input;
        FailureCause cause;
    } cases[] = {{"0-byte file", empty, FailureCause::fileEmpty},
                 {"unreadable file", locked, FailureCause::fileNotReadable}};
    for (const auto& c : cases) {
        // The superuser reads every file, so the permission case needs another user.
        if (c.cause == FailureCause::fileNotReadable && geteuid() == 0)
            continue;
        for (const char* language : test::interfaceLanguages) {
            SCOPED_TRACE(std::string(c.name) + " · " + language);
            const test::InterfaceLanguageScope scope(language);
            try {
                fixture.prepare(c.input);
                ADD_FAILURE() << "prepared it";
            } catch (const MediaInputPreparer::PreparationError& error) {
                EXPECT_EQ(error.message(), localized(failureCauseKey(c.cause)));
                // The cause must also be found again from the translated sentence alone, in each
                // interface language.
                EXPECT_EQ(failureCauseIn(error.message()), c.cause);
            }
        }
    }
    EXPECT_TRUE(fixture.statuses.isEmpty());
    EXPECT_TRUE(PreparerFixture::temporaryMediaFiles().isEmpty());
    // The skip stands at the end so that the empty-file case and the checks above have already
    // run. It makes the omitted half visible in the test results.
    if (geteuid() == 0)
        GTEST_SKIP() << "the unreadable file is read by the superuser";
}

TEST(MediaInputPreparer, AMissingFileIsReportedBeforeAnythingIsMade)
{
    PreparerFixture fixture;
    try {
        fixture.prepare(fixture.path("gone.mp3"));
        ADD_FAILURE() << "prepared a missing file";
    } catch (const MediaInputPreparer::PreparationError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The selected media file is no longer available."));
    }
    // No status was reported, so the check for the file comes ahead of the first step shown to the
    // user.
    EXPECT_TRUE(fixture.statuses.isEmpty());
}

TEST(MediaInputPreparer, AStopMidConversionLeavesNoFileAndFreesThePermit)
{
    PreparerFixture fixture;
    const QString input = fixture.path("long.webm");
    // Opus usually has 20 ms in a packet, so 5 seconds hold about 250 of them and the stop at the
    // twentieth falls well before the end.
    test::writeMediaFixture(input, "webm", VideoFixture{"libvpx"}, AudioFixture{"libopus"}, 5.0);
    std::stop_source stop;
    int packets = 0;
    bool permitHeldMidway = false;
    fixture.preparer.setBetweenPacketsHook([&] {
        if (++packets == 20) {
            // The permit has to be sampled here, while the work is under way; after prepare()
            // returns or throws it is free again.
            permitHeldMidway = !fixture.permitIsFree();
            stop.request_stop();
        }
    });
    EXPECT_THROW(fixture.prepare(input, stop.get_token()), CancellationError);
    // The count stays at exactly 20, so the stop takes effect before another packet is handled.
    EXPECT_EQ(packets, 20);
    EXPECT_TRUE(permitHeldMidway);
    EXPECT_TRUE(fixture.permitIsFree());
    EXPECT_TRUE(PreparerFixture::temporaryMediaFiles().isEmpty());
}

// A video whose sound is copied, and one whose sound is decoded, each cut or
// grown by another program midway: the preparation fails with that cause
// and leaves no copy that would be transcribed as the whole recording.
TEST(MediaInputPreparer, AFileCutOrGrownWhileItIsCopiedOrConvertedFailsWithThatCause)
{
    const struct {
        const char* name;
        const char* format;
        VideoFixture video;
        AudioFixture audio;
    } inputs[] = {
        {"copied.mp4", "mp4", VideoFixture{}, AudioFixture{"aac"}},
        {"converted.webm", "webm", VideoFixture{"libvpx"}, AudioFixture{"libopus"}},
    };
    for (const auto& input : inputs) {
        for (const bool grow : {false, true}) {
            SCOPED_TRACE(std::string(input.name) + (grow ? ", grown" : ", cut"));
            // A new fixture for each of the four combinations gives an unchanged folder, an empty
            // status list and a preparer without the previous hook.
            PreparerFixture fixture;
            const QString path = fixture.path(input.name);
            test::writeMediaFixture(path, input.format, input.video, input.audio, 5.0);
            int packets = 0;
            fixture.preparer.setBetweenPacketsHook([&] {
                // The hook goes on being called after the tenth packet, but the file is changed
                // only once.
                if (++packets != 10)
                    return;
                QFile file(path);
                if (!grow) {
                    // A shortened file can look to a reader like one that simply ends early, which
                    // is why the change itself has to be noticed.
                    EXPECT_TRUE(file.resize(file.size() / 3));
                    return;
                }
                // Opened for reading as well because QFile empties a file opened with WriteOnly
                // alone. A failed ASSERT here leaves only the hook, not the test.
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                // Up to 64 KiB from the file's own start is appended at its end. The seek is
                // needed because reading has moved the position.
                const QByteArray more = file.read(64 * 1024);
                ASSERT_TRUE(file.seek(file.size()));
                ASSERT_EQ(file.write(more), more.size());
            });
            try {
                const PreparedMediaInput prepared = fixture.prepare(path);
                prepared.cleanup();
                ADD_FAILURE() << "prepared after " << packets << " packets";
            } catch (const MediaInputPreparer::PreparationError& error) {
                // Cutting and growing, copying and converting all give this one sentence.
                EXPECT_EQ(error.message(), QStringLiteral("the file changed while it was read"));
            }
            // Without this, a failure before the tenth packet, when the file was still whole,
            // could pass for the expected one.
            EXPECT_GE(packets, 10);
            EXPECT_TRUE(PreparerFixture::temporaryMediaFiles().isEmpty());
            EXPECT_TRUE(fixture.permitIsFree());
        }
    }
}

} // namespace
} // namespace qm
