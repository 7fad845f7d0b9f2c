// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/TranscriptionService.h"

#include "FakeSampleSpeechEngines.h"
#include "base/CancellationError.h"
#include "services/transcription/SpeakerTurnMerge.h"
#include "support/EventLoop.h"
#include "support/LoggedText.h"
#include "support/services/TranscriptionDependencies.h"

#include <QCoreApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qm {
namespace {

// Seconds of audio at 16 kHz; the content does not matter to a scripted engine.
std::vector<float> seconds(double length)
{
    // The sample count is cut to a whole number. For example, seconds(7) gives 112000 samples, and
    // every piece size expected below follows from the same 16000 per second.
    return std::vector<float>(std::size_t(length * 16000), 0.1f);
}

// Runs transcribeSpeakerSpans with a scripted engine passed in directly. The engine records the
// size of each piece it receives, and the fixture records the progress notes.
class SpeakerSpansTest : public ::testing::Test {
protected:
    TranscriptionService service{test::transcriptionDependencies()};
    test::ScriptedGigaAM engine;
    QStringList notes;

    void SetUp() override
    {
        // The note is read as each piece reaches the engine, since the next piece replaces it. A
        // turn that never reaches the engine therefore leaves a gap in `notes`.
        engine.onCall = [this](int) { notes.append(service.state().progressNote); };
    }
    void TearDown() override { test::drainMainThread(); }

    // Fixes the language to Russian, so the tests vary just the turns, the audio and the stop
    // token.
    std::optional<PublishedResult> run(std::vector<DiarSpan> turns, const std::vector<float>& samples,
                                       std::stop_token token = {})
    {
        return service.transcribeSpeakerSpans(std::move(turns), samples, engine, u"ru"_qs, false, token);
    }
};

TEST(SpeakerTurnMergeTest, NearbyTurnsOfOneSpeakerJoinAndAChangeOfSpeakerNeverDoes)
{
    // The turns are given out of order and come back sorted by start. A's first two lie 0.3 s
    // apart and join to 0–5, while A's last turn stays separate because B speaks in between.
    const std::vector<DiarSpan> merged = mergeSpeakerTurns({{u"B"_qs, 5.1, 6}, {u"A"_qs, 2.3, 5}, {u"A"_qs, 0, 2},
                                                            {u"A"_qs, 6, 7}});
    EXPECT_EQ(merged, (std::vector<DiarSpan>{{u"A"_qs, 0, 5}, {u"B"_qs, 5.1, 6}, {u"A"_qs, 6, 7}}));
    // The later end wins when a turn lies inside another.
    EXPECT_EQ(mergeSpeakerTurns({{u"A"_qs, 0, 4}, {u"A"_qs, 1, 2}}), (std::vector<DiarSpan>{{u"A"_qs, 0, 4}}));
    // A gap of exactly half a second keeps the turns apart.
    EXPECT_EQ(mergeSpeakerTurns({{u"A"_qs, 0, 1}, {u"A"_qs, 1.5, 2}}).size(), 2u);
}

TEST_F(SpeakerSpansTest, FourTurnsGiveThreeLabelledSegmentsInTurnOrder)
{
    // The padding around these answers must be gone from the segments, and the joined text has one
    // space between pieces.
    engine.answers = {u" первый "_qs, u"второй"_qs, u"третий\n"_qs};
    const QString a = u"SPEAKER_00"_qs;
    const QString b = u"SPEAKER_01"_qs;
    // The first two turns merge, gap included, so four turns become three pieces: 5 s is 80000
    // samples, 0.9 s is 14400 and 1 s is 16000.
    const auto result = run({{a, 0, 2}, {a, 2.3, 5}, {b, 5.1, 6}, {a, 6, 7}}, seconds(7));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->text, u"первый второй третий"_qs);
    ASSERT_EQ(result->segments.size(), 3u);
    EXPECT_EQ(result->segments[1].id, 1);
    EXPECT_FLOAT_EQ(result->segments[1].start, 5.1f);
    EXPECT_FLOAT_EQ(result->segments[1].end, 6.0f);
    EXPECT_EQ(result->segments[2].text, u"третий"_qs);
    EXPECT_EQ(result->speakerLabels,
              (std::vector<std::optional<QString>>{u"Speaker A"_qs, u"Speaker B"_qs, u"Speaker A"_qs}));
    EXPECT_EQ(result->language, std::optional(u"ru"_qs));
    // Each piece is its turn's samples only.
    EXPECT_EQ(engine.pieceSizes, (std::vector<std::size_t>{80000, 14400, 16000}));
    EXPECT_EQ(notes, (QStringList{u"Transcribing speaker segments… 1/3"_qs, u"Transcribing speaker segments… 2/3"_qs,
                                  u"Transcribing speaker segments… 3/3"_qs}));
}

TEST_F(SpeakerSpansTest, AShortTurnIsSkippedWithADebugLineButStillCountsInTheTotal)
{
    // Three answers serve four turns, because the 0.15 s turn is skipped before the engine is
    // asked and uses up none.
    engine.answers = {u"one"_qs, u"three"_qs, u"four"_qs};
    // The audio ends at 4 s, so the last turn, from 3.5 to 9, has 0.5 s of samples left, which is
    // 8000.
    const auto result = run({{u"A"_qs, 0, 1}, {u"B"_qs, 1.2, 1.35}, {u"A"_qs, 2, 3}, {u"B"_qs, 3.5, 9}}, seconds(4));
    ASSERT_TRUE(result);
    EXPECT_EQ(notes, (QStringList{u"Transcribing speaker segments… 1/4"_qs, u"Transcribing speaker segments… 3/4"_qs,
                                  u"Transcribing speaker segments… 4/4"_qs}));
    EXPECT_THAT(test::loggedLines().toStdString(),
                testing::HasSubstr("GigaAM diarized: skipping 0.15s span (below 0.2s)"));
    // The last turn runs past the audio: cut at the last sample, its own times kept.
    EXPECT_EQ(engine.pieceSizes.back(), 8000u);
    EXPECT_FLOAT_EQ(result->segments.back().end, 9.0f);
}

TEST_F(SpeakerSpansTest, WhenNoPieceGivesTextThereIsNoResult)
{
    // No answer and a blank answer are treated alike: neither makes a segment, and without
    // segments there is no result.
    engine.answers = {std::nullopt, u"  "_qs};
    EXPECT_FALSE(run({{u"A"_qs, 0, 1}, {u"B"_qs, 1, 2}}, seconds(2)));
    // A turn wholly beyond the audio is an empty piece and is not transcribed.
    EXPECT_FALSE(run({{u"A"_qs, 5, 6}}, seconds(2)));
    // Both pieces come from the first run. The second run added none.
    EXPECT_EQ(engine.pieceSizes.size(), 2u);
}

TEST_F(SpeakerSpansTest, AStopAfterTheFirstOfThreePiecesKeepsNothingAndFreesTheLane)
{
    std::stop_source stop;
    engine.answers = {u"one"_qs, u"two"_qs, u"three"_qs};
    // The stop arrives while the first piece is being handled, and the engine still returns its
    // text. The call must end before the second piece and drop that text.
    engine.onCall = [&](int) { stop.request_stop(); };
    EXPECT_THROW(run({{u"A"_qs, 0, 1}, {u"B"_qs, 1, 2}, {u"A"_qs, 2, 3}}, seconds(3), stop.get_token()),
                 CancellationError);
    EXPECT_EQ(engine.pieceSizes.size(), 1u);
    // The lane has to be free again although the call ended with an exception, or later work
    // waiting for it would be blocked.
    EXPECT_TRUE(engine.lane().isAvailable());
}

TEST_F(SpeakerSpansTest, APieceProgressTextReachesTheNoteOnlyWhileTheServiceLives)
{
    // The service is a fixture member, so this pointer must not delete it: the deleter does
    // nothing.
    const std::shared_ptr<TranscriptionService> held(&service, [](TranscriptionService*) {});
    // The piece index counts from zero, so index 1 of 3 is shown as 2/3.
    TranscriptionService::relaySpanProgress(u"Loading model"_qs, held, 1, 3);
    test::drainMainThread();
    EXPECT_EQ(service.state().progressNote, u"Loading model (2/3)"_qs);

    // A service that is gone by the time the text arrives hears nothing.
    TranscriptionService other{test::transcriptionDependencies()};
    // The temporary shared pointer ends with this statement and leaves the weak one expired.
    // `other` itself lives on, so its note can still be read to show that nothing arrived.
    std::weak_ptr<TranscriptionService> gone =
        std::shared_ptr<TranscriptionService>(&other, [](TranscriptionService*) {});
    TranscriptionService::relaySpanProgress(u"Loading model"_qs, gone, 0, 3);
    test::drainMainThread();
    EXPECT_TRUE(other.state().progressNote.isEmpty());
}

} // namespace
} // namespace qm
