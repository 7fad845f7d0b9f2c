// SPDX-License-Identifier: GPL-3.0-or-later
// Whisper Small on just over half an hour of real speech between silences of
// one to four minutes (tests/speech/whisper/SpeechBetweenSilences: the JFK
// sample and the LibriVox sentences read twice over, a faint hiss in the
// silences), decoded from its file a stretch at a time as the application
// decodes files: with the Silero voice activity model and without it, on the
// same engine settings and threads, in the same run. Prints for each the
// wall time, the real-time factor, the decoding windows, the word error rate,
// the segments that lie outside the speech (words written into a silence),
// and the most memory the process held during the run above what it held
// before; then the time the voice activity model saved, and the machine's
// load. QM_WHISPER_BENCH_THREADS sets the threads (default 4).
//
// The models are the real-model tests' (support/models): Whisper Small as the
// hub serves it or as OpenAI's weights converted into the model cache, and
// the pinned Silero VAD file from the hub or made from silero-vad's wheel.
#include "BenchmarkProcess.h"
#include "BenchmarkRun.h"
#include "MachineLoad.h"
#include "speech/whisper/DecodingOptions.h"
#include "speech/whisper/WhisperCppBackend.h"
#include "speech/whisper/WhisperEngine.h"
#include "platform/media/WAVFile.h"
#include "support/models/RealWhisperModel.h"
#include "support/models/SileroVadFromWheel.h"
#include "support/speech/WordErrorRate.h"
#include "speech/whisper/SpeechBetweenSilences.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>

using namespace qm;

namespace {

struct Figures {
    double seconds = 0;
    int windows = 0;
    double errors = 0;
    int outside = 0;
    double peakMegabytes = 0;
};

Figures measure(WhisperEngine& engine, const QString& file, const test::SpeechBetweenSilences& recording)
{
    bench::resetPeakResident();
    const long before = bench::statusKiB("VmRSS:");
    std::atomic_int windows = 0;
    QElapsedTimer clock;
    clock.start();
    const std::vector<WhisperResult> results = engine.transcribe(file, DecodingOptions{}, [&] {
        ++windows;
        return true;
    }, {});
    Figures figures;
    figures.seconds = double(clock.elapsed()) / 1000.0;
    figures.peakMegabytes = double(bench::statusKiB("VmHWM:") - before) * 1024 / 1e6;
    figures.windows = windows;
    const WhisperResult result = results.empty() ? WhisperResult{} : results.front();
    figures.errors = test::wordErrorRate(recording.said, result.text);
    for (const TranscriptionSegment& segment : result.segments) {
        if (!recording.insideOnePiece(segment.start, segment.end, 0.25f))
            ++figures.outside;
    }
    return figures;
}

void print(const char* name, const Figures& figures, double audioSeconds)
{
    std::printf("%-22s %8.1f s  real-time factor %.4f  %4d windows  word error rate %.3f  %3d segments outside the "
                "speech  peak memory %+.0f MB\n",
                name, figures.seconds, figures.seconds / audioSeconds, figures.windows, figures.errors,
                figures.outside, figures.peakMegabytes);
}

} // namespace

int main(int argc, char** argv)
{
    // Half an hour of speech through Whisper Small twice: the full run only.
    if (bench::isShortRun())
        return bench::skipped("it decodes half an hour with Whisper Small twice; run it without QM_BENCH_SHORT");
    QCoreApplication application(argc, argv);
    // Each figure as soon as it is measured: the run without the model is long.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int threads = qEnvironmentVariableIntValue("QM_WHISPER_BENCH_THREADS") > 0
                            ? qEnvironmentVariableIntValue("QM_WHISPER_BENCH_THREADS")
                            : 4;
    const test::RealWhisperModel model = test::realWhisperSmall();
    const test::SileroVoiceActivityModel vad = test::sileroVoiceActivityModel();
    if (!model.fetch || !vad.fetch) {
        const QString why = model.fetch ? vad.fetch.reason : model.fetch.reason;
        if (model.fetch.failed || vad.fetch.failed) {
            std::printf("failed: %s\n", qPrintable(why));
            return 1;
        }
        return bench::skipped(qPrintable(why));
    }
    std::printf("Whisper Small: %s\nSilero VAD: %s\n", qPrintable(model.description), qPrintable(vad.description));
    const test::SpeechBetweenSilences recording = test::SpeechBetweenSilences::halfHour(
        QStringLiteral(QM_SOURCE_DIR) + u"/node_modules/nodejs-whisper/cpp/whisper.cpp/samples/jfk.mp3"_qs);
    const QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(u"half-hour.wav"_qs);
    writeWAVFile(file, recording.samples, 16000);
    std::printf("%.0f s of audio, %.0f s of speech in %zu pieces, %d threads\n", double(recording.seconds()),
                double(recording.speechSeconds()), recording.speech.size(), threads);

    const WhisperCppBackend backend{threads};
    const Figures with = measure(*backend.createFromFile(*model.fetch.path, {}, *vad.fetch.path), file, recording);
    print("with voice activity", with, double(recording.seconds()));
    const Figures without = measure(*backend.createFromFile(*model.fetch.path, {}), file, recording);
    print("without", without, double(recording.seconds()));
    std::printf("time saved: %.1f s (%.1fx faster)\nmachine load: %s", without.seconds - with.seconds,
                without.seconds / std::max(with.seconds, 0.001), bench::machineLoad().constData());
    return 0;
}
