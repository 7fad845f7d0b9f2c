// SPDX-License-Identifier: GPL-3.0-or-later
// The dubbing helper's render stage: 20 cues spoken with the system voice,
// fitted to their slots and assembled into out/ (line audio, one track per
// speaker, the mix), against speaking the same 20 texts into memory, in one
// run. Target: the render takes at most 1.5 times the bare synthesis.
#include "BenchmarkMain.h"
#include "BenchmarkHome.h"
#include "BenchmarkTiming.h"
#include "platform/speechvoice/EspeakEngine.h"
#include "speech/dubbing/DubbingCue.h"
#include "speech/dubbing/DubbingProject.h"
#include "speech/dubbing/helper/DubHelperAudio.h"
#include "speech/dubbing/helper/DubHelperStages.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

// Times two ways of voicing the same cue texts and compares their mean times. Both go through
// speak(), so synthesis, sample conversion and resampling weigh on each side, and the ratio shows
// what the render stage adds. The two benchmarks leave their results in file-level variables,
// which the closing check in main reads after both have run.
constexpr int cueCount = 20;

QString lineText(int i)
{
    static const QStringList lines = {
        QStringLiteral("The morning train left the station a few minutes after seven."),
        QStringLiteral("Most of the passengers were reading or looking out of the windows."),
        QStringLiteral("Outside, the fields were still covered with a thin layer of frost."),
        QStringLiteral("A young woman near the door was writing in a small notebook."),
    };
    // Four sentences serve all cues in rotation, each spoken five times: cue 6 gets lines[2]. The
    // index must not be negative.
    return lines[i % lines.size()];
}

// Cues start every 5 s and end 4.5 s later, leaving half a second between them: cue 3 belongs to
// Speaker 1 and runs from 15.0 to 19.5 s, and the last ends at 99.5 s.
std::vector<qm::DubbingCue> cues()
{
    std::vector<qm::DubbingCue> list;
    for (int i = 0; i < cueCount; ++i)
        list.push_back(qm::DubbingCue{i, i % 2 ? QStringLiteral("Speaker 1") : QStringLiteral("Speaker 0"), i * 5.0,
                                      i * 5.0 + 4.5, 5.0, lineText(i), lineText(i), false});
    return list;
}

// Serves as the voice callback of runRender and as the whole work of the in-memory side. A sample
// of 16384 becomes 0.5 and -32768 becomes -1.0. The resampling step is the source rate over the
// working rate, so speech at half the working rate gives 0.5.
std::vector<float> speak(const QString& text, const QString& voice)
{
    const qm::SynthesizedSpeech speech = qm::EspeakEngine::shared().synthesizeToMemory(text, voice);
    std::vector<float> samples(speech.samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(speech.samples[i]) / 32768.0f;
    return speech.sampleRate == qm::dubhelper::workingRate
               ? samples
               : qm::dubhelper::resampled(samples, double(speech.sampleRate) / qm::dubhelper::workingRate);
}

// Zero means the side has not run; main tests for it before dividing.
double renderSeconds = 0;
double memorySeconds = 0;

void BM_RenderIntoOut(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString project = folder.filePath(QStringLiteral("projects/Bench"));
    const qm::dubhelper::StageRequest request{project, QStringLiteral("render"), QStringLiteral("ru"),
                                              QStringLiteral("en"), std::nullopt};
    double total = 0;
    for (auto _ : state) {
        // A fresh project each time, made outside the measured time.
        QDir(project).removeRecursively();
        QDir().mkpath(project);
        // The cue sheet must exist before the render starts, and removing the old project keeps
        // one iteration's output from being there for the next.
        qm::DubbingProject::writeCueSheet(cues(), project);
        const auto start = std::chrono::steady_clock::now();
        qm::dubhelper::runRender(request, qm::dubhelper::VoiceRoute::system, speak, [](const QJsonObject&) {});
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        // UseManualTime makes the library report only the time set here, so the project's
        // preparation stays out of its figures as well as out of total.
        state.SetIterationTime(elapsed.count());
        total += elapsed.count();
    }
    renderSeconds = total / static_cast<double>(state.iterations());
}

void BM_SpeakIntoMemory(benchmark::State& state)
{
    memorySeconds = qm::bench::timeIterations(state, cueCount, [&] {
        // Odd and even lines use different voices, the same split as the speakers in cues().
        for (int i = 0; i < cueCount; ++i)
            benchmark::DoNotOptimize(speak(lineText(i), i % 2 ? QStringLiteral("en+f2") : QStringLiteral("en+m3")));
    });
}

} // namespace

// Benchmarks run in the order they are registered, so the bare synthesis comes first.
BENCHMARK(BM_SpeakIntoMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(3));
BENCHMARK(BM_RenderIntoOut)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(3));

int main(int argc, char** argv)
{
    // Declared before the application object and so destroyed after it; the folder lasts for the
    // whole run.
    QTemporaryDir home;
    qm::bench::useHome(home.path());
    QCoreApplication application(argc, argv);
    // The shared engine's first use is paid for here, or it would fall on whichever side ran
    // first.
    qm::EspeakEngine::shared().synthesizeToMemory(QStringLiteral("Warm up."), std::nullopt);
    return qm::bench::runBenchmarks(argc, argv, {}, [] {
        if (renderSeconds <= 0 || memorySeconds <= 0) {
            // A side that skipped itself (its program is missing) has no time.
            qm::bench::unmeasured("one side of the comparison did not run");
            return true;
        }
        // With 1000 ms in memory, a render of 1400 ms gives 1.40 and passes, and one of 1600 ms
        // gives 1.60 and fails.
        const double ratio = renderSeconds / memorySeconds;
        std::printf("%d cues: render into out/ %.0f ms, speaking into memory %.0f ms, ratio %.2f (target: at most 1.50) %s\n",
                    cueCount, renderSeconds * 1000, memorySeconds * 1000, ratio, ratio <= 1.5 ? "PASS" : "FAIL");
        return ratio <= 1.5;
    });
}
