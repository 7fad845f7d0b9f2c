// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/nemotron/NemotronTestFixture.h"

#include "base/CancellationError.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "speech/diarization/AudioSampleLoader.h"
#include "speech/diarization/AudioSampleLoaderError.h"
#include "speech/diarization/TestWav.h"
#include "speech/nemotron/StreamingAsrBackend.h"
#include "support/EventLoop.h"
#include "support/LoggedText.h"

#include <QRegularExpression>

namespace qm {
namespace {

using test::appleSiliconText;
using test::onWorker;
using Workload = LocalComputeCoordinator::Workload;

// Exercises one-shot transcription, from samples in memory and from a WAV file, mostly against a
// fake backend that logs the calls each manager receives. The helpers run the engine through
// onWorker, and the fake's onProcess hook fires at a processed slice, where a test can record the
// lease, request a stop or switch on a failure in mid-recording. Tests then compare the result
// with the call log, the worker's use count and the collected statuses. The last ones use the
// platform's own backend, whose refusal ends as a missing result and a status text.
class NemotronTranscribeTest : public test::NemotronTestFixture {
protected:
    // The worker's use stamp at each processed slice: one lease keeps it.
    std::mutex stampsMutex;
    // Filled by the hook while a recording is processed and read by the test only after
    // transcribe() has returned.
    std::vector<std::uint64_t> useStamps;

    void SetUp() override
    {
        // Has to run first: it creates the backend whose script is changed next.
        NemotronTestFixture::SetUp();
        backend->script.onProcess = [this](std::size_t) {
            // The snapshot is taken before the lock, so the coordinator is not queried while
            // stampsMutex is held.
            const auto snapshot = worker();
            std::lock_guard lock(stampsMutex);
            // A 0 records that no worker was registered at that slice.
            useStamps.push_back(snapshot ? snapshot->lastUsed : 0);
        };
    }

    // Makes a recording of `count` equal samples; the fake's text depends on slice lengths, so the
    // values don't matter. The lambda captures `samples` by reference, which works because
    // onWorker hands back the result and so has to wait for the call to end.
    std::optional<NemotronStreamEngine::Transcription> transcribe(qsizetype count, std::stop_token token = {})
    {
        const std::vector<float> samples(std::size_t(count), 0.2f);
        return onWorker([&] {
            return engine->transcribe(samples, std::nullopt, false, Workload::fileSpeech, statuses.callback(), token);
        });
    }
};

TEST_F(NemotronTranscribeTest, ARecordingIsProcessedInChunkSlicesUnderOneLease)
{
    installVerifiedFolder();
    // 8961 is one chunk of 8960 samples plus one more, so two slices are processed and the second
    // holds a single sample. The fake names each slice by its length, which gives "w8960 w1".
    const auto result = transcribe(8961);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->text, u"w8960 w1"_qs);
    EXPECT_EQ(result->language, u"en"_qs);
    // The prefix picks out the first manager's calls. The missing language hint arrives as "auto",
    // and cleanup has to come after finish.
    EXPECT_EQ(backend->callsOf(u"m1."_qs),
              (QStringList{u"m1.loadModels"_qs, u"m1.reset"_qs, u"m1.setLanguage(auto)"_qs, u"m1.process(8960)"_qs,
                           u"m1.process(1)"_qs, u"m1.finish"_qs, u"m1.cleanup"_qs}));
    // An ASSERT, because the next line indexes both elements.
    ASSERT_EQ(useStamps.size(), 2u);
    // A second lease taken between the slices would have changed the stamp.
    EXPECT_EQ(useStamps[0], useStamps[1]);
    // The worker stays registered after the recording; only its use count has gone back to zero.
    EXPECT_EQ(worker()->activeUseCount, 0);
    EXPECT_FALSE(worker()->isPinned);
    // Statuses may arrive through the event loop, so it is pumped until one is there before the
    // list is compared.
    QM_PUMP_UNTIL(!statuses.texts().isEmpty());
    EXPECT_EQ(statuses.texts(), QStringList{u"Transcribing…"_qs});

    // A recording of one chunk or less goes over whole.
    backend->clearCalls();
    EXPECT_EQ(transcribe(8960)->text, u"w8960"_qs);
    // The log was cleared but the numbering goes on: the second recording gets a manager of its
    // own, m2.
    EXPECT_EQ(backend->callsOf(u"m2.process"_qs), QStringList{u"m2.process(8960)"_qs});
}

TEST_F(NemotronTranscribeTest, AnEmptyRecordingGivesEmptyTextWithoutALoadOrALease)
{
    // Models are available here, so the missing load below is due to the empty input and not to a
    // missing folder.
    installVerifiedFolder();
    const auto result = transcribe(0);
    // A present result with empty text is a success; none is kept for recordings that could not be
    // recognised.
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->text.isEmpty());
    EXPECT_FALSE(result->language.has_value());
    EXPECT_TRUE(backend->calls().isEmpty());
    EXPECT_FALSE(worker().has_value());
}

TEST_F(NemotronTranscribeTest, CancellingBetweenSlicesThrowsAndLeavesNoLeaseAndNoLogLine)
{
    installVerifiedFolder();
    std::stop_source stop;
    // Replaces the stamping hook from SetUp. The stop is requested during the first slice, so the
    // engine can notice it only after that slice.
    backend->script.onProcess = [&](std::size_t) { stop.request_stop(); };
    // Three chunks are offered and, as the next check shows, one is processed. Cancelling is
    // reported by an exception, unlike a recognition failure, which gives none.
    EXPECT_THROW(transcribe(3 * 8960, stop.get_token()), CancellationError);
    EXPECT_EQ(backend->callsOf(u"m1.process"_qs), QStringList{u"m1.process(8960)"_qs});
    // The manager is cleaned up on the cancelled path too, and nothing is called on it afterwards.
    EXPECT_EQ(backend->callsOf(u"m1."_qs).last(), u"m1.cleanup"_qs);
    EXPECT_EQ(worker()->activeUseCount, 0);
    EXPECT_FALSE(test::loggedLines().contains(u"Nemotron one-shot recognition failed"_qs));
}

TEST_F(NemotronTranscribeTest, AManagerFailureGivesNoneOneLogLineAndTheStatus)
{
    installVerifiedFolder();
    backend->script.failProcess = true;
    EXPECT_FALSE(transcribe(100).has_value());
    const QString line = u"Nemotron one-shot recognition failed: The manager could not process audio."_qs;
    EXPECT_EQ(test::loggedLines().count(line), 1);
    // Waits for both statuses, since last() is the failure text only once the second has arrived.
    ASSERT_TRUE(QM_PUMP_UNTIL(statuses.texts().size() == 2));
    EXPECT_EQ(statuses.texts().last(), u"Streaming model failed: The manager could not process audio."_qs);
    EXPECT_EQ(worker()->activeUseCount, 0);
    EXPECT_EQ(backend->callsOf(u"m1."_qs).last(), u"m1.cleanup"_qs);
}

TEST_F(NemotronTranscribeTest, WithoutModelsAndWithoutDownloadsTheResultIsNone)
{
    // No folder was marked, so the engine has no models to use. That is an ordinary none: no
    // exception, no backend call and no status.
    EXPECT_FALSE(transcribe(100).has_value());
    EXPECT_TRUE(backend->calls().isEmpty());
    EXPECT_TRUE(statuses.texts().isEmpty());
}

// The file entry: the recording read from the file a chunk at a time.

class NemotronFileTranscribeTest : public NemotronTranscribeTest {
protected:
    // Writes 16-bit mono samples at 16 kHz, so `count` is also the number of samples the engine
    // should report. The path is the same each time, so a new recording overwrites the last one.
    // EXPECT is used because a fatal assertion cannot return from a function with a result.
    QString writeRecording(qsizetype count)
    {
        const QString path = home.filePath(u"recording.wav"_qs);
        EXPECT_TRUE(test::writeWav(path, std::vector<qint16>(std::size_t(count), 4'000), 16'000, 1));
        return path;
    }

    std::optional<NemotronStreamEngine::Transcription> transcribeFile(const QString& path, std::stop_token token = {})
    {
        return onWorker([&] {
            return engine->transcribeStreaming(path, std::nullopt, false, Workload::fileSpeech, statuses.callback(),
                                               token);
        });
    }
};

TEST_F(NemotronFileTranscribeTest, AFileGetsTheSlicesTextAndLengthOfItsWholeSamples)
{
    installVerifiedFolder();
    // The shared models are loaded once, before either path is compared.
    ASSERT_TRUE(transcribe(100));
    // Shorter than a chunk, one chunk exactly and one sample more, and many
    // chunks with a short last one.
    for (const qsizetype count : {qsizetype(100), qsizetype(8960), qsizetype(8961), qsizetype(40 * 8960 + 5)}) {
        // Adds the sample count to any failure message of this turn. The largest, 40 * 8960 + 5 =
        // 358,405, makes 41 slices, the last of 5 samples.
        SCOPED_TRACE(count);
        const QString path = writeRecording(count);
        backend->clearCalls();
        // The reference run: the whole file is loaded into memory first and goes through the
        // in-memory entry, with no status callback.
        const auto expected = onWorker([&] {
            const std::vector<float> samples = loadAudioSamples(path);
            return engine->transcribe(samples, std::nullopt, false, Workload::fileSpeech, {});
        });
        // Copied before the log is cleared for the second run.
        const QStringList wholeCalls = backend->calls();
        backend->clearCalls();
        const auto result = transcribeFile(path);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->text, expected->text);
        EXPECT_EQ(result->language, expected->language);
        EXPECT_EQ(result->sampleCount, count);
        // The same calls, each on a manager of its own.
        QStringList calls = backend->calls();
        QStringList whole = wholeCalls;
        // Each run has a new manager number, so the numbers are removed before comparing: ".m4."
        // and ".m5." both become ".m.". What remains has to match in content and order.
        static const QRegularExpression manager(u"\\.m\\d+\\."_qs);
        calls.replaceInStrings(manager, u".m."_qs);
        whole.replaceInStrings(manager, u".m."_qs);
        EXPECT_EQ(calls, whole);
        EXPECT_EQ(worker()->activeUseCount, 0);
    }
}

TEST_F(NemotronFileTranscribeTest, AnEmptyFileLoadsNothingAndAnUnreadableOneFailsBeforeAnyLoad)
{
    installVerifiedFolder();
    // A valid WAV file with no samples, which ends like an empty recording in memory.
    const auto empty = transcribeFile(writeRecording(0));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->text.isEmpty());
    EXPECT_FALSE(empty->language.has_value());

    QFile notAudio(home.filePath(u"notes.wav"_qs));
    ASSERT_TRUE(notAudio.open(QIODevice::WriteOnly));
    notAudio.write(QByteArray(4'096, 'x'));
    // Closed before the engine opens the file, so that the buffered bytes are on disk.
    notAudio.close();
    // A file that cannot be read throws the loader's error, so callers can tell it from a
    // recognition failure, which returns none.
    EXPECT_THROW(transcribeFile(notAudio.fileName()), AudioSampleLoaderError);
    EXPECT_THROW(transcribeFile(home.filePath(u"missing.wav"_qs)), AudioSampleLoaderError);
    // Covers all three attempts above: none of them reached the backend or registered a worker.
    EXPECT_TRUE(backend->calls().isEmpty());
    EXPECT_FALSE(worker().has_value());
}

TEST_F(NemotronFileTranscribeTest, StoppingEndsTheFileWithinOneChunkAndFailuresEndAsBefore)
{
    installVerifiedFolder();
    const QString path = writeRecording(40 * 8960);
    std::stop_source stop;
    backend->script.onProcess = [&](std::size_t) { stop.request_stop(); };
    EXPECT_THROW(transcribeFile(path, stop.get_token()), CancellationError);
    // One of 40 chunks was processed: the stop requested in the first slice is seen before the
    // second is handed over.
    EXPECT_EQ(backend->callsOf(u"m1.process"_qs), QStringList{u"m1.process(8960)"_qs});
    EXPECT_EQ(backend->callsOf(u"m1."_qs).last(), u"m1.cleanup"_qs);
    EXPECT_EQ(worker()->activeUseCount, 0);

    // A manager that fails on the third chunk: none, the log line, the lease given back.
    backend->script.onProcess = {};
    int processed = 0;
    // The hook runs before the fake looks at failProcess, so setting the flag in the third call
    // fails that same call. The log therefore holds three process calls, not four.
    backend->script.onProcess = [&](std::size_t) {
        if (++processed == 3)
            backend->script.failProcess = true;
    };
    EXPECT_FALSE(transcribeFile(path).has_value());
    // The cancelled file used m1, so this one runs on m2.
    EXPECT_EQ(backend->callsOf(u"m2.process"_qs).size(), 3);
    EXPECT_EQ(test::loggedLines().count(u"Nemotron one-shot recognition failed: The manager could not process audio."_qs),
              1);
    EXPECT_EQ(worker()->activeUseCount, 0);
    EXPECT_EQ(backend->callsOf(u"m2."_qs).last(), u"m2.cleanup"_qs);
}

TEST_F(NemotronFileTranscribeTest, WithoutModelsAFileGivesNoneAfterItsFirstChunk)
{
    // The recording itself is readable, so the none comes from the missing models.
    EXPECT_FALSE(transcribeFile(writeRecording(40 * 8960)).has_value());
    EXPECT_TRUE(backend->calls().isEmpty());
}

// This platform's backend behind the engine, over an installed folder the
// test made: no models, and the backend's reason as the status.
TEST_F(NemotronTranscribeTest, OnThisPlatformTheEngineReportsThatItNeedsAppleSilicon)
{
    NemotronStreamEngine::Dependencies d = dependencies();
    d.backend = StreamingAsrBackend::platformDefault();
    // Replaces the fixture's engine, so the folder is installed afterwards for the mark to reach
    // the new one.
    engine = std::make_unique<NemotronStreamEngine>(d);
    installVerifiedFolder();
    EXPECT_FALSE(transcribe(16'000).has_value());
    const QString failed = u"Streaming model failed: "_qs + appleSiliconText;
    ASSERT_TRUE(QM_PUMP_UNTIL(statuses.texts().contains(failed)));
    // The failure is the only status: the load fails before "Transcribing…" is ever sent.
    EXPECT_EQ(statuses.texts(), QStringList{failed});
    EXPECT_TRUE(test::loggedLines().contains(u"Nemotron shared-model load failed: "_qs + appleSiliconText));
    EXPECT_FALSE(engine->hasSharedModels());
    // The failed load still registered the worker, which is why it can be dereferenced, but left
    // nothing resident.
    EXPECT_FALSE(worker()->isResident);
}

TEST_F(NemotronTranscribeTest, TheFailureStatusIsInTheInterfaceLanguage)
{
    // Set before the failure happens. The expected text has both parts in Russian, the status
    // sentence and the backend's reason inside it.
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"ru"_qs);
    NemotronStreamEngine::Dependencies d = dependencies();
    d.backend = StreamingAsrBackend::platformDefault();
    engine = std::make_unique<NemotronStreamEngine>(d);
    installVerifiedFolder();
    EXPECT_FALSE(transcribe(100).has_value());
    EXPECT_EQ(statuses.texts(),
              QStringList{u"Сбой потоковой модели: Потоковый движок распознавания речи Nemotron пока недоступен в Linux."_qs});
}

// The process-wide engine in the running application, over the bundled
// manifest that lists no pack: every load reaches the platform's backend and
// ends as none with its reason, never with models.
TEST(NemotronStreamEngineOnLinuxTest, TheSharedEngineEndsEveryLoadAsNoneWithTheAppleSiliconReason)
{
    QTemporaryDir folder;
    test::writeInstalledVariant(folder.path());
    NemotronStreamEngine& engine = NemotronStreamEngine::shared();
    // Gives the shared engine a marked folder with the required files, so the load gets as far as
    // the platform's backend instead of ending at the lookup.
    engine.markVerifiedByInventory(folder.path());
    test::StatusLog statuses;
    const std::vector<float> samples(16'000, 0.1f);
    const auto result = onWorker([&] {
        return engine.transcribe(samples, std::nullopt, false, Workload::interactiveSpeech, statuses.callback());
    });
    EXPECT_FALSE(result.has_value());
    // An ASSERT, since first() needs an element.
    ASSERT_EQ(statuses.texts().size(), 1);
    EXPECT_EQ(statuses.texts().first(),
              u"Streaming model failed: The Nemotron streaming speech engine is not available on Linux yet."_qs);
    EXPECT_FALSE(engine.hasSharedModels());
}

} // namespace
} // namespace qm
