// SPDX-License-Identifier: GPL-3.0-or-later
// GigaAM's recognition over test models: one run over a window of input,
// overlapping chunks joined once, a refused lease, a stop between chunks,
// and files read a window at a time and joined at the seams.
#include "GigaAMEngineTest.h"

#include "resources/LocalComputeCoordinator.h"
#include "speech/diarization/AudioSampleLoader.h"
#include "speech/diarization/AudioSampleLoaderError.h"
#include "speech/diarization/TestWav.h"
#include "speech/gigaam/GigaAMEngine.h"
#include "support/https/HttpsTestServer.h"
#include "support/speech/StatusLog.h"

#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <future>
#include <mutex>

namespace qm {
namespace {

using test::onWorker;
using Workload = LocalComputeCoordinator::Workload;

std::vector<float> silence(qsizetype count)
{
    return std::vector<float>(std::size_t(count), 0.0f);
}

void addNoise(std::vector<float>& samples, qsizetype from, qsizetype count)
{
    QRandomGenerator random(7);
    for (qsizetype i = from; i < std::min(from + count, qsizetype(samples.size())); ++i)
        samples[std::size_t(i)] = float(random.generateDouble() - 0.5);
}

TEST_F(GigaAMEngineTest, TheRussianModelRunsOnceOverInputOfOneWindow)
{
    const GigaAMTestModel model = GigaAMTestModel::russian();
    GigaAMEngine engine(std::nullopt, dependencies(model));
    serve(engine, model);
    const auto result = onWorker([&] {
        return engine.transcribe(silence(16'000), true, Workload::fileSpeech, statuses.callback());
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->text, u"привет"_qs);
    ASSERT_EQ(result->words.size(), 1u);
    EXPECT_EQ(statuses.texts().last(), u"GigaAM-v3 recognizing…"_qs);
    // Too short for one window: empty, but loaded first.
    const auto shortResult = onWorker([&] {
        return engine.transcribe(silence(319), false, Workload::fileSpeech, statuses.callback());
    });
    ASSERT_TRUE(shortResult.has_value());
    EXPECT_TRUE(shortResult->text.isEmpty());
    EXPECT_TRUE(shortResult->words.empty());
}

TEST_F(GigaAMEngineTest, MultilingualInputIsRecognisedInOverlappingChunksJoinedOnce)
{
    struct Case {
        qsizetype sampleCount;
        qsizetype burstAt;   // where a 0.1 s loud stretch starts
        double expectedStart; // its word's start in seconds from the input's start
    };
    // One stretch in the second chunk only, shifted by 23 s; one in the
    // overlap, seen by both chunks and kept once.
    const std::vector<Case> cases{{400'000, 390'000, 390'000 / 16'000.0}, {384'001, 376'000, 376'000 / 16'000.0}};
    const GigaAMTestModel model = GigaAMTestModel::multilingualCompact();
    GigaAMEngine engine(Mode::compact220M, dependencies(model));
    model.writeTo(engine.modelDirectory(true));
    for (const Case& c : cases) {
        std::vector<float> samples = silence(c.sampleCount);
        addNoise(samples, c.burstAt, 1'600);
        test::StatusLog chunkStatuses;
        const auto result = onWorker([&] {
            return engine.transcribe(samples, false, Workload::fileSpeech, chunkStatuses.callback());
        });
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->text, u"a"_qs);
        ASSERT_EQ(result->words.size(), 1u);
        EXPECT_NEAR(result->words[0].start, c.expectedStart, 0.03);
        EXPECT_EQ(chunkStatuses.texts().mid(chunkStatuses.texts().size() - 3),
                  (QStringList{u"GigaAM Multilingual 220M recognizing…"_qs,
                               u"GigaAM Multilingual 220M recognizing… 1/2"_qs,
                               u"GigaAM Multilingual 220M recognizing… 2/2"_qs}));
    }
}

TEST_F(GigaAMEngineTest, ARefusedUseLeaseGivesNoneSilentlyAndAnUnloadedModelIsLoadedAgain)
{
    const GigaAMTestModel model = GigaAMTestModel::russian();
    GigaAMEngine engine(std::nullopt, dependencies(model));
    model.writeTo(engine.modelDirectory(true));
    ASSERT_TRUE(ensureLoaded(engine, false));
    // The coordinator no longer counts the worker as resident.
    coordinator->markUnloaded(LocalWorkerID(engine.spec().workerID));
    test::StatusLog refused;
    EXPECT_FALSE(onWorker([&] {
        return engine.transcribe(silence(16'000), false, Workload::fileSpeech, refused.callback());
    }).has_value());
    EXPECT_TRUE(refused.texts().isEmpty());

    // Eviction runs the descriptor's unload; the next transcription loads anew.
    EXPECT_TRUE(engine.workerDescriptor().unload());
    EXPECT_FALSE(engine.isLoaded());
    const auto result = onWorker([&] {
        return engine.transcribe(silence(16'000), false, Workload::fileSpeech, statuses.callback());
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->text, u"привет"_qs);
}

TEST_F(GigaAMEngineTest, CancellingBetweenChunksReturnsNoneReportsItAndLeavesNoLeaseHeld)
{
    const GigaAMTestModel model = GigaAMTestModel::multilingualCompact();
    GigaAMEngine engine(Mode::compact220M, dependencies(model));
    model.writeTo(engine.modelDirectory(true));
    ASSERT_TRUE(ensureLoaded(engine, false));
    std::stop_source stop;
    QStringList texts;
    // Cancelled while the first of two chunks is being recognised.
    const auto progress = [&](const QString& text) {
        texts.append(text);
        if (text.endsWith(u"1/2"))
            stop.request_stop();
    };
    const auto result = onWorker([&] {
        return engine.transcribe(silence(400'000), false, Workload::fileSpeech, progress, stop.get_token());
    });
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(texts.last(), u"GigaAM error: cancelled"_qs);
    EXPECT_FALSE(texts.contains(u"GigaAM Multilingual 220M recognizing… 2/2"_qs));
    // With the lease released the worker can be marked unloaded.
    EXPECT_NO_THROW(coordinator->markUnloaded(LocalWorkerID(engine.spec().workerID)));
}

// The file entry: the recording read a window at a time.

// A 16-bit WAV of `count` silent samples with loud 0.1 s stretches at
// `bursts`; the file's own samples (as the loader reads them) are returned.
std::vector<float> writeRecording(const QString& path, qsizetype count, const std::vector<qsizetype>& bursts)
{
    std::vector<float> samples = silence(count);
    for (const qsizetype at : bursts)
        addNoise(samples, at, 1'600);
    std::vector<qint16> frames(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        frames[i] = qint16(samples[i] * 32767.0f);
    EXPECT_TRUE(test::writeWav(path, frames, 16'000, 1));
    return loadAudioSamples(path);
}

bool sameWords(const std::vector<WordStamp>& a, const std::vector<WordStamp>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const WordStamp& x, const WordStamp& y) {
        return x.word == y.word && x.start == y.start && x.end == y.end;
    });
}

// Recognises the file and, as before, its whole samples; expects the same
// text, word times and progress texts, and returns the samples' transcript
// with the progress texts.
std::pair<CTCTranscript, QStringList> expectFileAsSamples(GigaAMEngine& engine, const QString& path,
                                                          const std::vector<float>& samples)
{
    test::StatusLog whole;
    test::StatusLog windows;
    const auto expected = onWorker([&] {
        return engine.transcribe(samples, false, Workload::fileSpeech, whole.callback());
    });
    const auto result = onWorker([&] {
        return engine.transcribeFile(path, false, Workload::fileSpeech, windows.callback());
    });
    EXPECT_TRUE(expected.has_value());
    EXPECT_TRUE(result.has_value());
    if (!expected || !result)
        return {};
    EXPECT_EQ(result->text, expected->text);
    EXPECT_TRUE(sameWords(result->words, expected->words));
    EXPECT_EQ(windows.texts(), whole.texts());
    return {*expected, whole.texts()};
}

TEST_F(GigaAMEngineTest, AFileReadAWindowAtATimeGivesTheWordsTimesAndCountersOfItsWholeSamples)
{
    struct Case {
        qsizetype sampleCount;
        std::vector<qsizetype> bursts;
        std::size_t fewestWords; // what makes the comparison tell
    };
    // One window exactly and one sample more; two windows exactly and one
    // sample more; and a file of six windows with stretches inside windows,
    // in the overlaps and in the last sample's window. (This model spells
    // every stretch of a window as one more "a" of the window's one word.)
    const std::vector<Case> cases{
        {384'000, {100'000, 370'000}, 1},
        {384'001, {376'000, 383'000}, 1},
        {752'000, {200'000, 367'000, 740'000}, 1},
        {752'001, {737'000, 751'000}, 1},
        {1'900'000, {50'000, 368'500, 500'000, 737'000, 1'104'500, 1'300'000, 1'472'000, 1'850'000, 1'898'000}, 4},
    };
    const GigaAMTestModel model = GigaAMTestModel::multilingualCompact();
    GigaAMEngine engine(Mode::compact220M, dependencies(model));
    model.writeTo(engine.modelDirectory(true));
    ASSERT_TRUE(ensureLoaded(engine, false));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sampleCount);
        const QString path = home.filePath(u"recording.wav"_qs);
        const std::vector<float> samples = writeRecording(path, c.sampleCount, c.bursts);
        ASSERT_EQ(qsizetype(samples.size()), c.sampleCount);
        EXPECT_GE(expectFileAsSamples(engine, path, samples).first.words.size(), c.fewestWords);
    }
}

TEST_F(GigaAMEngineTest, TheRussianModelReadsAShortFileInOneRunAndALongOneInWindowsJoinedAtTheSeams)
{
    const GigaAMTestModel model = GigaAMTestModel::russian();
    GigaAMEngine engine(std::nullopt, dependencies(model));
    model.writeTo(engine.modelDirectory(true));
    ASSERT_TRUE(ensureLoaded(engine, false));
    const QString path = home.filePath(u"recording.wav"_qs);

    const auto [expected, texts] = expectFileAsSamples(engine, path, writeRecording(path, 384'000, {}));
    EXPECT_EQ(expected.text, u"привет"_qs);
    EXPECT_EQ(texts, QStringList{u"GigaAM-v3 recognizing…"_qs});

    // Three windows: every window reads "привет", repeated across each seam
    // and kept once; the same samples handed over whole (a speaker's long
    // turn) go through the same windows, never one run over all of them.
    const auto [joined, windowTexts] = expectFileAsSamples(engine, path, writeRecording(path, 752'001, {}));
    EXPECT_EQ(joined.text, u"привет"_qs);
    EXPECT_EQ(joined.words.size(), 1u);
    EXPECT_EQ(windowTexts.mid(windowTexts.size() - 4),
              (QStringList{u"GigaAM-v3 recognizing…"_qs, u"GigaAM-v3 recognizing… 1/3"_qs,
                           u"GigaAM-v3 recognizing… 2/3"_qs, u"GigaAM-v3 recognizing… 3/3"_qs}));
}

TEST_F(GigaAMEngineTest, AStoppedFileRunEndsWithinOneWindowAndAnUnreadableFileFailsBeforeAnyLoad)
{
    const GigaAMTestModel model = GigaAMTestModel::multilingualCompact();
    GigaAMEngine engine(Mode::compact220M, dependencies(model));
    model.writeTo(engine.modelDirectory(true));

    const QString notAudio = home.filePath(u"notes.wav"_qs);
    QFile file(notAudio);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4'096, 'x'));
    file.close();
    for (const QString& path : {notAudio, home.filePath(u"missing.wav"_qs)}) {
        EXPECT_THROW(onWorker([&] {
            return engine.transcribeFile(path, false, Workload::fileSpeech, statuses.callback());
        }),
                     AudioSampleLoaderError);
        EXPECT_FALSE(engine.isLoaded());
    }

    const QString path = home.filePath(u"recording.wav"_qs);
    writeRecording(path, 1'900'000, {});
    std::stop_source stop;
    QStringList texts;
    const auto progress = [&](const QString& text) {
        texts.append(text);
        if (text.endsWith(u"2/6"))
            stop.request_stop();
    };
    const auto result = onWorker([&] {
        return engine.transcribeFile(path, false, Workload::fileSpeech, progress, stop.get_token());
    });
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(texts.last(), u"GigaAM error: cancelled"_qs);
    EXPECT_FALSE(texts.contains(u"GigaAM Multilingual 220M recognizing… 3/6"_qs)) << texts.join(u'|').toStdString();
    EXPECT_NO_THROW(coordinator->markUnloaded(LocalWorkerID(engine.spec().workerID)));
}

} // namespace
} // namespace qm
