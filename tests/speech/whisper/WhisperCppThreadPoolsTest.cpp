// SPDX-License-Identifier: GPL-3.0-or-later
// The Whisper engine's compute threads, on a tiny model the test writes: a
// pool with a thread for every processor pins one to each, and the thread
// that transcribed gets its processors back.
#include "platform/PhysicalCores.h"
#include "speech/diarization/AudioSampleLoader.h"
#include "speech/whisper/DecodingOptions.h"
#include "speech/whisper/TinyWhisperModel.h"
#include "speech/whisper/WhisperCppBackend.h"
#include "support/TestPaths.h"
#include "support/ThreadProcessors.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace qm {
namespace {

// The processors the test's engine runs on: three, a pool of three pinned
// one to each, two left to the kernel.
constexpr int processors = 3;

struct Transcribed {
    QSet<int> allowed;              // the transcribing thread's processors
    std::vector<QString> started;   // the processors of the threads it started
    bool kept = false;              // whether it kept its own
};

// Transcribes two seconds of speech on an engine of `threads`, from a thread
// narrowed to three processors, as the service's worker calls the engine.
// The pool's threads sleep until the engine ends, so they are still there.
Transcribed transcribeOn(const QString& model, int threads)
{
    WhisperCppBackend backend(threads);
    const std::shared_ptr<WhisperEngine> engine = backend.createFromFile(model, {});
    std::vector<float> samples = loadAudioSamples(test::sourceDirectory()
                                                  + u"/node_modules/nodejs-whisper/cpp/whisper.cpp/samples/jfk.mp3"_qs);
    samples.resize(2 * 16000);
    DecodingOptions options;
    options.temperatureFallbackCount = 0;
    Transcribed transcribed;
    const std::map<QString, QString> before = test::threadProcessors();
    std::thread([&] {
        transcribed.allowed = test::narrowThisThread(processors);
        const cpu_set_t mine = test::processorsOfThisThread();
        engine->transcribe(samples, options, [] { return true; }, {});
        const cpu_set_t after = test::processorsOfThisThread();
        transcribed.kept = CPU_EQUAL(&mine, &after);
    }).join();
    transcribed.started = test::startedSince(before, test::threadProcessors());
    return transcribed;
}

TEST(WhisperCppThreadPoolsTest, APoolWithAThreadForEveryProcessorPinsOneToEachAndTheCallerGetsItsOwnBack)
{
    WhisperCppBackend probe(1);
    if (!probe.isAvailable())
        GTEST_SKIP() << "this processor lacks the instructions the engine is built for";
    if (affinityCpus().size() < processors)
        GTEST_SKIP() << "needs three processors";
    QTemporaryDir folder;
    const QString model = QDir(folder.path()).filePath(u"ggml-tiny.bin"_qs);
    test::writeTinyWhisperModel(model);

    // A thread for every processor: the pool's each on one, none shared; the
    // caller, ggml's first thread, takes the one left while it computes.
    // A process's first transcription may start a thread of its own beside
    // the pool's.
    const Transcribed pinned = transcribeOn(model, processors);
    ASSERT_EQ(pinned.allowed.size(), processors);
    ASSERT_GE(pinned.started.size(), std::size_t(processors - 1));
    std::multiset<int> used;
    for (const QString& list : pinned.started) {
        if (test::onlyProcessor(list) >= 0)
            used.insert(test::onlyProcessor(list));
    }
    EXPECT_EQ(used.size(), std::size_t(processors - 1)) << "not one thread to each processor";
    EXPECT_EQ(std::set<int>(used.begin(), used.end()).size(), used.size()) << "two threads pinned to one processor";
    for (int processor : used)
        EXPECT_TRUE(pinned.allowed.contains(processor)) << processor;
    EXPECT_TRUE(pinned.kept) << "the transcribing thread was left pinned";

    // Fewer threads than processors: left where the kernel places them.
    const Transcribed free = transcribeOn(model, processors - 1);
    ASSERT_GE(free.started.size(), std::size_t(processors - 2));
    for (const QString& list : free.started)
        EXPECT_EQ(test::onlyProcessor(list), -1) << "pinned to " << list.toStdString();
    EXPECT_TRUE(free.kept);
}

} // namespace
} // namespace qm
