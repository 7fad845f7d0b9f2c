// SPDX-License-Identifier: GPL-3.0-or-later
// The system voice: a 500-word English text synthesized into memory by
// espeak-ng in this process, against the `espeak-ng -w` command writing the
// same text with the same voice to a WAV file, in one run. Targets: faster
// than 20 times real time (synthesis under 1/20 of the sound's length), and at
// most 1.2 times the command's time.
#include "BenchmarkMain.h"
#include "BenchmarkTiming.h"
#include "InstalledProgram.h"
#include "platform/speechvoice/EspeakEngine.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Both sides read the same text, so this count sets the work of each. It also appears in the
// printed verdict.
constexpr int wordCount = 500;

// Plain narrative sentences, repeated until the text has exactly 500 words.
const QString& englishText()
{
    // Built on the first call and kept for the whole run, so both cases speak one identical string
    // and later calls cost no building time.
    static const QString text = [] {
        const QStringList sentences = {
            QStringLiteral("The morning train left the station a few minutes after seven o'clock."),
            QStringLiteral("Most of the passengers were reading newspapers or looking out of the windows."),
            QStringLiteral("Outside, the fields were still covered with a thin layer of frost."),
            QStringLiteral("A young woman near the door was writing carefully in a small notebook."),
            QStringLiteral("She had promised her brother a long letter about the city and its museums."),
            QStringLiteral("The conductor walked slowly through the carriage and checked every ticket twice."),
            QStringLiteral("When the train crossed the river, the sun finally broke through the clouds."),
            QStringLiteral("Several children pressed their faces to the glass to watch the boats below."),
            QStringLiteral("An old man in the corner smiled and told them about the bridge's history."),
            QStringLiteral("By nine o'clock the train had reached the edge of the mountains."),
        };
        QStringList words;
        // Whole sentences are appended, cycling through the list, so the count can pass the
        // target. The ten sentences hold 128 words: three rounds give 384, and nine more sentences
        // add 116, which lands on exactly 500.
        for (int i = 0; words.size() < wordCount; ++i)
            words += sentences[i % sentences.size()].split(QLatin1Char(' '));
        // Cuts nothing with the present sentences, but keeps the count exact if a sentence or the
        // target changes.
        words = words.mid(0, wordCount);
        // Matters only when the cut falls inside a sentence; at present the last word is already
        // "history.".
        if (!words.last().endsWith(QLatin1Char('.')))
            words.last() += QLatin1Char('.');
        return words.join(QLatin1Char(' '));
    }();
    return text;
}

// Filled in by the two cases and read by the verdict in main. A time still at 0 there means that
// its side has no measurement.
double synthesisSeconds = 0;
double audioSeconds = 0;
double commandSeconds = 0;

void BM_SystemVoiceIntoMemory(benchmark::State& state)
{
    qm::EspeakEngine& engine = qm::EspeakEngine::shared();
    engine.synthesizeToMemory(QStringLiteral("Warm up."), std::nullopt); // loads espeak-ng's data once
    qm::SynthesizedSpeech speech;
    // `speech` lives outside the timed lambda, so the last round's sound is still there to be
    // checked and measured for length.
    synthesisSeconds = qm::bench::timeIterations(state, englishText().toUtf8().size(), [&] {
        speech = engine.synthesizeToMemory(englishText(), std::nullopt);
    });
    // Also keeps a zero sample rate out of the division below. After this return audioSeconds
    // stays 0, so the real-time figure is 0 and misses its target.
    if (speech.sampleRate <= 0 || speech.samples.empty()) {
        state.SkipWithError("espeak-ng produced no sound");
        return;
    }
    // Samples over samples per second: 441,000 samples at 22,050 a second would be 20 s.
    audioSeconds = double(speech.samples.size()) / speech.sampleRate;
    state.counters["audioSeconds"] = audioSeconds;
    state.counters["timesRealTime"] = audioSeconds / synthesisSeconds;
}

void BM_EspeakNgCommand(benchmark::State& state)
{
    const QString program = qm::bench::installedProgram(state, QStringLiteral("espeak-ng"));
    // Leaves commandSeconds at 0, which the verdict takes as a side that did not run.
    if (program.isEmpty())
        return;
    QTemporaryDir folder;
    const QString textFile = folder.filePath(QStringLiteral("text.txt"));
    const QString wavFile = folder.filePath(QStringLiteral("speech.wav"));
    QFile text(textFile);
    text.open(QIODevice::WriteOnly);
    text.write(englishText().toUtf8());
    // Closing flushes the text to disk before the first child process opens it; the writing stays
    // outside the timed part.
    text.close();
    commandSeconds = qm::bench::timeIterations(state, englishText().toUtf8().size(), [&] {
        QProcess espeak;
        espeak.start(program, {QStringLiteral("-v"), QString::fromLatin1(qm::EspeakEngine::defaultVoice),
                               QStringLiteral("-w"), wavFile, QStringLiteral("-f"), textFile});
        // -1 lifts QProcess's default limit of 30 s. The timed part spans the command's whole
        // life: start, synthesis, writing the WAV file and exit.
        espeak.waitForFinished(-1);
        if (espeak.exitCode() != 0)
            state.SkipWithError("espeak-ng failed");
    });
}

} // namespace

// With the iteration count fixed, Google Benchmark does not call the case again with growing
// counts to find one.
BENCHMARK(BM_SystemVoiceIntoMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(5));
BENCHMARK(BM_EspeakNgCommand)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(5));

int main(int argc, char** argv)
{
    return qm::bench::runBenchmarks(argc, argv, {}, [] {
        // Both times are divisors below, so this check must come first. An unmeasured side does
        // not fail the run.
        if (synthesisSeconds <= 0 || commandSeconds <= 0) {
            // A side that skipped itself (its program is missing) has no time.
            qm::bench::unmeasured("one side of the comparison did not run");
            return true;
        }
        // For example, 200 s of sound made in 2 s is 100 times real time; against a command taking
        // 2.5 s the ratio is 0.80, and both targets are met.
        const double timesRealTime = audioSeconds / synthesisSeconds;
        const double ratio = synthesisSeconds / commandSeconds;
        std::printf("%d words: %.1f s of sound synthesized in %.0f ms, %.1f times real time (target: over 20) %s\n",
                    wordCount, audioSeconds, synthesisSeconds * 1000, timesRealTime, timesRealTime > 20 ? "PASS" : "FAIL");
        std::printf("espeak-ng -w: %.0f ms; in process / command = %.2f (target: at most 1.20) %s\n",
                    commandSeconds * 1000, ratio, ratio <= 1.2 ? "PASS" : "FAIL");
        // The same limits as in the printed lines: exactly 20 times real time fails, while a ratio
        // of exactly 1.2 passes.
        return timesRealTime > 20 && ratio <= 1.2;
    });
}
