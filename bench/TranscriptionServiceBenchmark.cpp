// SPDX-License-Identifier: GPL-3.0-or-later
// The file entry of the transcription service on real speech: the joined
// LibriVox fixture (about 75 s) through `transcribeMedia` with the system
// engine, against the bare system engine on the same file in the same run,
// the two taking turns, each side's fastest round kept. Both real-time
// factors are printed; the target is that the service (media
// check, job, saving the item and its readable copy) adds under 10 % to the
// bare engine's time.
//
// The same service path on a five-minute English recording (the LibriVox
// sentences joined eleven times with half-second pauses, 299 s), against
// Debian's bare `pocketsphinx_continuous` on the same file with the same
// model files: both word error rates are printed, scored by the tests'
// shared helper. The bare program is a reference installed for this
// benchmark only (Debian's pocketsphinx package); without it its case skips.
// Runs in a temporary home folder.
#include "BenchmarkMain.h"
#include "PocketsphinxContinuous.h"
#include "RecordingsWithPauses.h"
#include "core/settings/SettingsKeys.h"
#include "library/HistoryItem.h"
#include "library/HistoryStore.h"
#include "platform/UserDefaults.h"
#include "services/transcription/LibriVoxFixture.h"
#include "services/transcription/TranscriptionService.h"
#include "support/speech/WordErrorRate.h"
#include "speech/system/AppleSpeechEngine.h"
#include "speech/system/PocketsphinxModelFiles.h"
#include "speech/system/PocketsphinxSpeechProvider.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <optional>

namespace {

using namespace std::chrono_literals;

struct Fixture {
    QTemporaryDir folder;
    QString path;
    double seconds = 0;
};

const Fixture& fixture()
{
    static Fixture made = [] {
        Fixture f;
        const qm::test::JoinedSpeech speech = qm::test::joinedLibriVox(qm::bench::sized(3, 1));
        f.path = f.folder.filePath(QStringLiteral("librivox-joined.wav"));
        qm::test::writeSpeech(f.path, QStringLiteral("wav"), speech.samples);
        f.seconds = double(speech.samples.size()) / 16000.0;
        return f;
    }();
    return made;
}

// The five-minute recording and its reference words.
struct Recording {
    QTemporaryDir folder;
    QString path;
    QStringList reference;
};

const Recording& fiveMinutes()
{
    static Recording made = [] {
        Recording r;
        const qm::test::JoinedSpeech speech = qm::test::joinedLibriVox(11);
        r.path = r.folder.filePath(QStringLiteral("librivox-five-minutes.wav"));
        qm::test::writeSpeech(r.path, QStringLiteral("wav"), speech.samples);
        r.reference = speech.reference;
        return r;
    }();
    return made;
}

double serviceSeconds = 0;
double engineSeconds = 0;
double serviceErrorRate = -1;
double bareErrorRate = -1;

// Runs `work` on a worker thread while this (main) thread serves its hops.
template <typename Work>
double timedOnWorker(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    auto done = std::async(std::launch::async, std::move(work));
    while (done.wait_for(1ms) != std::future_status::ready)
        QCoreApplication::processEvents();
    done.get();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double bareEngineRun(const Fixture& f)
{
    return timedOnWorker([&] {
        const auto result = qm::AppleSpeechEngine::shared().transcribe(f.path, QStringLiteral("en"));
        benchmark::DoNotOptimize(result.text);
    });
}

// The service's run, or a negative time when it saved nothing.
double serviceRun(const Fixture& f)
{
    bool saved = false;
    const double elapsed = timedOnWorker([&] { saved = qm::TranscriptionService::shared().transcribeMedia(f.path); });
    return saved ? elapsed : -1;
}

// The file entry's saved words for `path` and its time; none when it saved nothing.
std::optional<std::pair<QString, double>> savedByTheService(const QString& path)
{
    bool saved = false;
    const double elapsed = timedOnWorker([&] { saved = qm::TranscriptionService::shared().transcribeMedia(path); });
    const QString name = QFileInfo(path).completeBaseName();
    const auto& items = qm::HistoryStore::shared().items();
    const auto item = std::find_if(items.begin(), items.end(), [&](const qm::HistoryItem& i) { return i.sourceName == name; });
    if (!saved || item == items.end())
        return std::nullopt;
    return std::pair{item->text, elapsed};
}

void useTheSystemEngine()
{
    qm::UserDefaults& defaults = qm::UserDefaults::standard();
    qm::SettingsKeys::transcriptionEngineRaw.write(defaults, QStringLiteral("appleSpeech"));
    qm::SettingsKeys::languageRaw.write(defaults, QStringLiteral("en"));
}

// The bare engine and the service take turns in every round, and each side's
// fastest round is kept: on a shared machine the load moves within seconds,
// and two sides timed one after the other (all of one, then all of the other)
// measured that move as the service's overhead, from -3 % to +104 % at one
// commit.
void BM_ServiceAgainstTheBareEngine(benchmark::State& state)
{
    const Fixture& f = fixture();
    useTheSystemEngine();
    double bestEngine = 0;
    double bestService = 0;
    for (auto _ : state) {
        const double engine = bareEngineRun(f);
        const double service = serviceRun(f);
        if (service < 0) {
            state.SkipWithError("the file entry saved nothing");
            return;
        }
        std::printf("round: bare engine %.2f s, service %.2f s\n", engine, service);
        bestEngine = bestEngine > 0 ? std::min(bestEngine, engine) : engine;
        bestService = bestService > 0 ? std::min(bestService, service) : service;
        state.SetIterationTime(service);
    }
    engineSeconds = bestEngine;
    serviceSeconds = bestService;
    state.counters["engine_rtf"] = engineSeconds / f.seconds;
    state.counters["service_rtf"] = serviceSeconds / f.seconds;
}
BENCHMARK(BM_ServiceAgainstTheBareEngine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(3));

void BM_FiveMinuteRecordingThroughTheService(benchmark::State& state)
{
    if (qm::bench::isShortRun()) {
        qm::bench::skip(state, "the five-minute recording runs in the full run only");
        return;
    }
    const Recording& recording = fiveMinutes();
    if (recording.reference.isEmpty()) {
        qm::bench::skip(state, "pocketsphinx-testdata is not installed");
        return;
    }
    useTheSystemEngine();
    for (auto _ : state) {
        const auto saved = savedByTheService(recording.path);
        if (!saved) {
            state.SkipWithError("the file entry saved nothing");
            return;
        }
        state.SetIterationTime(saved->second);
        serviceErrorRate = qm::test::wordErrorRate(recording.reference, saved->first);
    }
    state.counters["wer"] = serviceErrorRate;
}
BENCHMARK(BM_FiveMinuteRecordingThroughTheService)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(1));

void BM_FiveMinuteRecordingBarePocketsphinx(benchmark::State& state)
{
    if (qm::bench::isShortRun()) {
        qm::bench::skip(state, "the five-minute recording runs in the full run only");
        return;
    }
    const Recording& recording = fiveMinutes();
    if (recording.reference.isEmpty() || qm::bench::pocketsphinxContinuousProgram().isEmpty()) {
        qm::bench::skip(state, "pocketsphinx_continuous (Debian's pocketsphinx) or its test data is not installed");
        return;
    }
    for (auto _ : state) {
        const auto bare = qm::bench::pocketsphinxContinuous(recording.path);
        if (!bare) {
            state.SkipWithError("pocketsphinx_continuous failed");
            return;
        }
        state.SetIterationTime(bare->seconds);
        bareErrorRate = qm::test::wordErrorRate(recording.reference, bare->output);
    }
    state.counters["wer"] = bareErrorRate;
}
BENCHMARK(BM_FiveMinuteRecordingBarePocketsphinx)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(1));

// One file of the recordings with pauses: each side's word error rate and time.
struct PausesRow {
    QString name;
    qsizetype words = 0;
    double serviceErrorRate = 0;
    double bareErrorRate = 0;
    double serviceSeconds = 0;
    double bareSeconds = 0;
};
std::vector<PausesRow> pausesRows;

// The service's saved words against the bare program, file by file, the two
// taking turns on each file; the short run takes the two clean files only.
void BM_RecordingsWithPausesAgainstBarePocketsphinx(benchmark::State& state)
{
    std::vector<qm::bench::RecordingWithPauses> set =
        qm::bench::recordingsWithPauses(QCoreApplication::applicationDirPath() + u"/recordings-with-pauses"_qs);
    if (set.empty() || qm::bench::pocketsphinxContinuousProgram().isEmpty()) {
        qm::bench::skip(state, "pocketsphinx_continuous, sox or pocketsphinx-testdata is not installed");
        return;
    }
    if (qm::bench::isShortRun())
        std::erase_if(set, [](const auto& r) { return !r.name.endsWith(u"-clean"_qs); });
    useTheSystemEngine();
    for (auto _ : state) {
        pausesRows.clear();
        double total = 0;
        for (const qm::bench::RecordingWithPauses& recording : set) {
            const auto bare = qm::bench::pocketsphinxContinuous(recording.path);
            const auto ours = savedByTheService(recording.path);
            if (!ours || !bare) {
                state.SkipWithError(("the file entry saved nothing for " + recording.name.toStdString()).c_str());
                return;
            }
            pausesRows.push_back({recording.name, qm::test::scoredWords(recording.reference).size(),
                                  qm::test::wordErrorRate(recording.reference, ours->first),
                                  qm::test::wordErrorRate(recording.reference, bare->output), ours->second, bare->seconds});
            total += ours->second;
        }
        state.SetIterationTime(total);
    }
}
BENCHMARK(BM_RecordingsWithPausesAgainstBarePocketsphinx)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Prints the table and tells whether the service's words are within a point
// of the bare program's over the set, in at most 1.1 times its time.
bool pausesVerdict()
{
    if (pausesRows.empty()) {
        qm::bench::unmeasured("the recordings with pauses have no figures");
        return true;
    }
    double ourErrors = 0, bareErrors = 0, ourTime = 0, bareTime = 0;
    qsizetype words = 0;
    std::printf("recordings with pauses: file, words, WER service, WER pocketsphinx_continuous, time service, time bare\n");
    for (const PausesRow& row : pausesRows) {
        std::printf("  %-22s %4lld  %6.1f %%  %6.1f %%  %6.2f s  %6.2f s\n", row.name.toUtf8().constData(),
                    static_cast<long long>(row.words), row.serviceErrorRate * 100, row.bareErrorRate * 100,
                    row.serviceSeconds, row.bareSeconds);
        ourErrors += row.serviceErrorRate * double(row.words);
        bareErrors += row.bareErrorRate * double(row.words);
        ourTime += row.serviceSeconds;
        bareTime += row.bareSeconds;
        words += row.words;
    }
    const double ours = ourErrors / double(words);
    const double reference = bareErrors / double(words);
    std::printf("over the set (%lld words): WER service %.1f %%, pocketsphinx_continuous %.1f %% (target within 1 "
                "point)\n", static_cast<long long>(words), ours * 100, reference * 100);
    const bool close = ours <= reference + 0.01;
    if (!close)
        qm::bench::missTarget("the service's words are more than a point worse than pocketsphinx_continuous's");
    return qm::bench::ratioAtMost("recordings with pauses, service against pocketsphinx_continuous", ourTime, bareTime, 1.1)
        && close;
}

} // namespace

int main(int argc, char** argv)
{
    // Every file the service writes goes to a throwaway home.
    QTemporaryDir home;
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(variable, home.path().toUtf8());
    QCoreApplication app(argc, argv);
    return qm::bench::runBenchmarks(argc, argv, {}, [] {
        const bool pausesMet = pausesVerdict();
        if (serviceErrorRate >= 0 && bareErrorRate >= 0)
            std::printf("five-minute recording (%lld words): word error rate through the service %.3f; bare "
                        "pocketsphinx_continuous %.3f\n",
                        static_cast<long long>(fiveMinutes().reference.size()), serviceErrorRate, bareErrorRate);
        if (engineSeconds <= 0 || serviceSeconds <= 0) {
            qm::bench::unmeasured("the bare engine or the service has no time");
            return pausesMet;
        }
        const double seconds = fixture().seconds;
        const double overhead = (serviceSeconds / engineSeconds - 1.0) * 100.0;
        std::printf("audio %.1f s; bare engine real-time factor %.3f; transcribeMedia real-time factor %.3f; "
                    "service overhead %+.1f %% (target under 10 %%)\n",
                    seconds, engineSeconds / seconds, serviceSeconds / seconds, overhead);
        return overhead < 10.0 && pausesMet;
    });
}
