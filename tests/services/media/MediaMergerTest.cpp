// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/MediaMerger.h"

#include "base/CancellationError.h"
#include "platform/UserDefaults.h"
#include "services/MediaFixtures.h"
#include "support/LoggedText.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace qm {
namespace {

using test::AudioFixture;
using test::VideoFixture;

struct MergerFixture {
    QTemporaryDir folder;

    MergerFixture()
    {
        // One test here ends with the language set to Spanish, so the fixture sets English again
        // before messages are compared.
        UserDefaults::standard().setValue(QStringLiteral("ui.language"), QJsonValue(QStringLiteral("en")));
    }
    QString path(const char* name) const { return folder.filePath(QLatin1String(name)); }
    // A rotated picture-only MP4 of `pictureSeconds` and an M4A of `soundSeconds`.
    std::pair<QString, QString> tracks(double pictureSeconds, double soundSeconds)
    {
        const QString picture = path("track.f137.mp4");
        const QString sound = path("track.f140.m4a");
        VideoFixture video;
        // The rotation is stored beside the picture and not in its pixels, so a join that copies
        // only the packets would lose it.
        video.rotationDegrees = 90;
        test::writeMediaFixture(picture, "mp4", video, std::nullopt, pictureSeconds);
        test::writeMediaFixture(sound, "ipod", std::nullopt, AudioFixture{}, soundSeconds);
        return {picture, sound};
    }
};

// Gives the message of a failed join, or "(joined)" if there was none. Only MergeError is caught,
// so a cancellation or another exception still fails the test.
std::string mergeMessage(const QString& picture, const QString& sound, const QString& output)
{
    try {
        MediaMerger::merge(picture, sound, output, std::nullopt, {});
    } catch (const MediaMerger::MergeError& error) {
        return error.message().toStdString();
    }
    return "(joined)";
}

TEST(MediaMerger, JoinsPictureAndSoundAsLongAsTheShorterKeepingTheRotation)
{
    MergerFixture fixture;
    const auto [picture, sound] = fixture.tracks(2.0, 1.5);
    // The output's folder does not exist yet, and a second join replaces the first.
    const QString output = fixture.path("out/Clip [abc].mp4");
    // The first round has to create the "out" folder; the second finds a finished file at the same
    // path and must replace it.
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(MediaMerger::merge(picture, sound, output, std::nullopt, {}), output);
    const test::MediaFacts facts = test::readMediaFacts(output);
    EXPECT_TRUE(facts.hasVideo);
    EXPECT_TRUE(facts.hasAudio);
    EXPECT_EQ(facts.videoCodec, QStringLiteral("mpeg4"));
    EXPECT_EQ(facts.audioCodec, QStringLiteral("aac"));
    // Of 2.0 seconds of picture and 1.5 of sound, 1.5 are kept. The picture can end only on a
    // whole frame, so it gets a wider tolerance than the sound.
    EXPECT_NEAR(facts.videoSeconds, 1.5, 0.11);
    EXPECT_NEAR(facts.audioSeconds, 1.5, 0.05);
    ASSERT_TRUE(facts.rotationDegrees.has_value());
    // The sign depends on the direction in which the rotation is counted, so a quarter turn either
    // way is accepted.
    EXPECT_NEAR(std::abs(*facts.rotationDegrees), 90, 0.01);
}

TEST(MediaMerger, AnExpectedLengthOnlyEverShortens)
{
    MergerFixture fixture;
    const auto [picture, sound] = fixture.tracks(2.0, 2.0);
    // The picture's container reports its own length (its last frame's time).
    const double shorter = std::min(test::readMediaFacts(picture).videoSeconds, test::readMediaFacts(sound).audioSeconds);
    // Only 1.0 can shorten these 2-second tracks. Zero, a negative number and no value all mean
    // that the length is unknown, and 5.0 is longer than what there is.
    const std::optional<double> expectations[] = {1.0, 0.0, -3.0, std::nullopt, 5.0};
    for (const std::optional<double>& expected : expectations) {
        // For 1.0 this gives min(shorter, 1.0) = 1.0; for -3.0 and for 5.0 it gives the length of
        // the shorter track.
        const double kept = expected && *expected > 0 ? std::min(shorter, *expected) : shorter;
        const QString output = fixture.path("cut.mp4");
        MediaMerger::merge(picture, sound, output, expected, {});
        const test::MediaFacts joined = test::readMediaFacts(output);
        // The -99 only labels the case without a value in a failure message.
        EXPECT_NEAR(joined.audioSeconds, kept, 0.05) << expected.value_or(-99);
        EXPECT_NEAR(joined.videoSeconds, kept, 0.11) << expected.value_or(-99);
        const auto m4a = MediaMerger::prepareAudioM4A(sound, fixture.path("cut.m4a"), expected, {});
        ASSERT_TRUE(m4a.has_value());
        // The sound is copied alone here, so its own 2.0 seconds are the limit and the picture's
        // length plays no part.
        const double soundKept = expected && *expected > 0 ? std::min(2.0, *expected) : 2.0;
        EXPECT_NEAR(test::readMediaFacts(*m4a).audioSeconds, soundKept, 0.05);
    }
}

TEST(MediaMerger, JoinFailuresNameTheTrackThatIsMissingOrEmpty)
{
    MergerFixture fixture;
    const auto [picture, sound] = fixture.tracks(1.0, 1.0);
    const QString output = fixture.path("out.mp4");
    // A file that exists but holds the wrong kind of track is reported like one that cannot be
    // read. The sound file has no picture, and the picture file in the next check has no sound.
    EXPECT_EQ(mergeMessage(sound, sound, output), "The picture file the site sent could not be read.");
    EXPECT_EQ(mergeMessage(picture, picture, output), "The sound file the site sent could not be read.");
    EXPECT_EQ(mergeMessage(picture, fixture.path("absent.m4a"), output), "The sound file the site sent could not be read.");
    // A sound track without a single sample.
    const QString emptySound = fixture.path("empty.wav");
    test::writeMediaFixture(emptySound, "wav", std::nullopt, AudioFixture{"pcm_s16le"}, 0.0);
    EXPECT_EQ(mergeMessage(picture, emptySound, output), "The downloaded files turned out to be empty.");
    const QString opus = fixture.path("opus.webm");
    test::writeMediaFixture(opus, "webm", std::nullopt, AudioFixture{"libopus"}, 1.0);
    // The sound is readable this time, and the failure must name the absent picture.
    EXPECT_EQ(mergeMessage(fixture.path("absent.mp4"), opus, output), "The picture file the site sent could not be read.");
    // The language changes last because it stays changed for the rest of the test. The same
    // failure must now read in Spanish.
    UserDefaults::standard().setValue(QStringLiteral("ui.language"), QJsonValue(QStringLiteral("es")));
    EXPECT_EQ(mergeMessage(picture, emptySound, output), "Los archivos descargados resultaron estar vacíos.");
    // All the joins above failed, and none may leave a file at the output path.
    EXPECT_FALSE(QFile::exists(output));
}

TEST(MediaMerger, TheSoundCopyGivesNothingWhenM4aCannotHoldItOrThereIsNoSound)
{
    MergerFixture fixture;
    const QString opus = fixture.path("opus.webm");
    test::writeMediaFixture(opus, "webm", std::nullopt, AudioFixture{"libopus"}, 1.0);
    const QString silent = fixture.path("silent.mp4");
    test::writeMediaFixture(silent, "mp4", VideoFixture{}, std::nullopt, 1.0);
    const QString zero = fixture.path("zero.m4a");
    test::writeMediaFixture(zero, "ipod", std::nullopt, AudioFixture{}, 0.0);
    // Three different reasons give the same empty result: a codec that is not copied into M4A, a
    // file with no sound track, and a sound track without samples. None of them is an exception,
    // so the caller has to check the value.
    for (const QString& source : {opus, silent, zero})
        EXPECT_EQ(MediaMerger::prepareAudioM4A(source, fixture.path("out.m4a"), std::nullopt, {}), std::nullopt)
            << source.toStdString();
    EXPECT_FALSE(QFile::exists(fixture.path("out.m4a")));
}

TEST(MediaMerger, WavConversionKeepsTheSourceRateAndChannels)
{
    MergerFixture fixture;
    // The rates and channel counts differ so that a fixed output format would be noticed: 22050 Hz
    // stereo must not come out as 48000 Hz or as mono.
    const struct {
        int rate;
        int channels;
    } cases[] = {{48000, 1}, {48000, 2}, {22050, 2}};
    for (const auto& item : cases) {
        // Each round reuses the same two names, so the conversion must also replace the WAV of the
        // round before.
        const QString source = fixture.path("tone.m4a");
        test::writeMediaFixture(source, "ipod", std::nullopt, AudioFixture{"aac", item.rate, item.channels}, 1.0);
        const auto wav = MediaMerger::convertToWAV(source, fixture.path("tone.wav"), std::nullopt, {});
        ASSERT_TRUE(wav.has_value());
        const test::MediaFacts facts = test::readMediaFacts(*wav);
        EXPECT_EQ(facts.audioCodec, QStringLiteral("pcm_s16le"));
        EXPECT_EQ(facts.sampleRate, item.rate);
        EXPECT_EQ(facts.channels, item.channels);
        EXPECT_NEAR(facts.audioSeconds, 1.0, 0.05);
    }
    const QString silent = fixture.path("silent.mp4");
    test::writeMediaFixture(silent, "mp4", VideoFixture{}, std::nullopt, 1.0);
    // A failed conversion returns no value instead of throwing, and the reason goes only to the
    // log, which is checked below by the start of its line.
    EXPECT_EQ(MediaMerger::convertToWAV(silent, fixture.path("none.wav"), std::nullopt, {}), std::nullopt);
    EXPECT_FALSE(QFile::exists(fixture.path("none.wav")));
    EXPECT_TRUE(test::loggedLines().contains(QStringLiteral("WAV conversion failed: ")));
}

TEST(MediaMerger, AStoppedTokenEndsEachOperationAsCancelledNotAsAFailure)
{
    MergerFixture fixture;
    const auto [picture, sound] = fixture.tracks(1.0, 1.0);
    std::stop_source stop;
    // The stop is requested before any call, so each operation must notice it even though its
    // input is good.
    stop.request_stop();
    EXPECT_THROW(MediaMerger::merge(picture, sound, fixture.path("a.mp4"), std::nullopt, stop.get_token()),
                 CancellationError);
    // This function and convertToWAV report ordinary failures as an empty value. A stop has to
    // arrive as an exception, or the caller would take it for a file without usable sound.
    EXPECT_THROW(MediaMerger::prepareAudioM4A(sound, fixture.path("a.m4a"), std::nullopt, stop.get_token()),
                 CancellationError);
    EXPECT_THROW(MediaMerger::convertToWAV(sound, fixture.path("a.wav"), std::nullopt, stop.get_token()),
                 CancellationError);
    for (const char* name : {"a.mp4", "a.m4a", "a.wav"})
        EXPECT_FALSE(QFile::exists(fixture.path(name))) << name;
}

} // namespace
} // namespace qm
