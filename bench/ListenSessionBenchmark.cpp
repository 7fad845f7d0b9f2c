// SPDX-License-Identifier: GPL-3.0-or-later
// Listen mode's two waits a person sees, through the real session controller
// and the real transcription service with the system engine (the person's
// path's setup: "appleSpeech", English): how long after the start the first
// text appears, and how long a stop keeps the capture open. The capture is a
// stand-in that hands over the LibriVox sentences as fast as a sound server
// would (16,000 samples a second of wall time, looped), so the figures are
// those of the chunk timer and the recognition, not of a sound server.
//
// Three machines: quiet; busy with three processor-bound threads (one per
// processor the benchmark runs on); and busy with a file translation's
// language model, which holds the one compute permit for 8 s at a time with
// its processors spinning and asks for it again at once, as back-to-back
// generations do. For each the run prints the first text's time with its
// parts (the first tick, the recognition), the stop's time until the capture
// is closed and until the last chunk's text has come, and the load average.
// The promise is the panel's "first text appears in ~30 seconds": the target
// is 35 s on the quiet machine; the stop's target is one second everywhere.
// Runs in a temporary home folder.
#include "BenchmarkHome.h"
#include "BenchmarkMain.h"
#include "MachineLoad.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/GlobalChordHotkey.h"
#include "resources/LocalComputeCoordinator.h"
#include "services/listen/ListenMicrophone.h"
#include "services/listen/ListenSystemAudio.h"
#include "services/listen/ListeningSessionController.h"
#include "services/transcription/LibriVoxFixture.h"
#include "services/transcription/TranscriptionService.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

const std::vector<float>& speech()
{
    static const std::vector<float> samples = qm::test::joinedLibriVox(3).samples;
    return samples;
}

// The whole system's sound as a sound server delivers it: what wall time
// has brought since the last take, from the looped sentences.
class StreamedSystemAudio final : public qm::ListenSystemAudio {
public:
    void start(std::function<void(std::exception_ptr)> done) override
    {
        m_clock.start();
        m_recording = true;
        QTimer::singleShot(0, [done] { done(nullptr); });
    }
    void stop(std::function<void()> done) override
    {
        m_recording = false;
        // A sound server answers the stop from its own thread, a moment later.
        QTimer::singleShot(0, [done] { done(); });
    }
    std::vector<float> takeSamples() override
    {
        const std::vector<float>& source = speech();
        const auto due = std::size_t(m_clock.elapsed()) * 16;
        std::vector<float> taken;
        taken.reserve(due - m_taken);
        for (; m_taken < due; ++m_taken)
            taken.push_back(source[m_taken % source.size()]);
        return taken;
    }
    bool isRecording() const override { return m_recording; }
    QString lastError() const override { return {}; }
    float level() const override { return 0.5f; }

private:
    QElapsedTimer m_clock;
    std::size_t m_taken = 0;
    bool m_recording = false;
};

// Processor-bound threads until destroyed; with `holdsPermit` each also takes
// the compute permit as the language model does for 8 s at a time.
class Load {
public:
    Load(int threads, bool holdsPermit)
    {
        for (int i = 0; i < threads; ++i)
            m_threads.emplace_back([this, holdsPermit, first = i == 0](std::stop_token stop) {
                while (!stop.stop_requested()) {
                    std::shared_ptr<qm::LocalComputeCoordinator::Permit> permit;
                    if (holdsPermit && first)
                        permit = qm::LocalComputeCoordinator::shared().acquire(
                            qm::LocalComputeCoordinator::Workload::assistant);
                    const auto until = std::chrono::steady_clock::now() + 8s;
                    while (!stop.stop_requested() && std::chrono::steady_clock::now() < until)
                        m_spins.fetch_add(1, std::memory_order_relaxed);
                }
            });
    }

private:
    std::atomic<std::uint64_t> m_spins{0};
    std::vector<std::jthread> m_threads;
};

struct Figures {
    double firstText = -1;
    double firstLatency = -1;
    double captureClosed = -1;
    double lastText = -1;
    std::string load;
};

// Pumps the main thread until `done` holds or `limit` passes; the seconds it took.
template <typename Condition>
double waitFor(Condition done, std::chrono::seconds limit)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > std::chrono::milliseconds(limit).count())
            return -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(2ms);
    }
    return double(clock.nsecsElapsed()) / 1e9;
}

Figures runSession()
{
    qm::ListeningSessionController::Dependencies deps;
    bool closed = false;
    deps.makeSystemAudio = [&closed]() -> std::unique_ptr<qm::ListenSystemAudio> {
        class Closing final : public qm::ListenSystemAudio {
        public:
            explicit Closing(bool& closed) : m_closed(closed) {}
            void start(std::function<void(std::exception_ptr)> done) override { m_inner.start(std::move(done)); }
            void stop(std::function<void()> done) override
            {
                m_inner.stop([this, done] {
                    m_closed = true;
                    done();
                });
            }
            std::vector<float> takeSamples() override { return m_inner.takeSamples(); }
            bool isRecording() const override { return m_inner.isRecording(); }
            QString lastError() const override { return {}; }
            float level() const override { return m_inner.level(); }

        private:
            StreamedSystemAudio m_inner;
            bool& m_closed;
        };
        return std::make_unique<Closing>(closed);
    };
    deps.makeMicrophone = [] { return std::unique_ptr<qm::ListenMicrophone>(); };
    deps.defaults = &qm::UserDefaults::standard();
    deps.transcription = std::shared_ptr<qm::TranscriptionControl>(&qm::TranscriptionService::shared(),
                                                                   [](qm::TranscriptionControl*) {});
    deps.readiness.whisperReady = [] { return true; };
    qm::ListeningSessionController session(std::move(deps));
    session.attach();

    Figures figures;
    session.start();
    figures.firstText = waitFor([&] { return !session.chunks().isEmpty(); }, 180s);
    figures.firstLatency = session.lastChunkLatencySec();
    // Some speech after the first text, then the stop.
    waitFor([] { return false; }, 8s);
    const int before = int(session.chunks().size());
    QElapsedTimer stopClock;
    stopClock.start();
    session.stop();
    figures.captureClosed = waitFor([&] { return closed && !session.isListening(); }, 180s) >= 0
                                ? double(stopClock.nsecsElapsed()) / 1e9
                                : -1;
    figures.lastText = waitFor([&] { return int(session.chunks().size()) > before; }, 180s) >= 0
                           ? double(stopClock.nsecsElapsed()) / 1e9
                           : -1;
    figures.load = qm::bench::machineLoad().trimmed().toStdString();
    return figures;
}

std::vector<std::pair<std::string, Figures>>& results()
{
    static std::vector<std::pair<std::string, Figures>> made;
    return made;
}

void BM_ListenSession(benchmark::State& state, int threads, bool holdsPermit, const std::string& machine)
{
    if (speech().empty()) {
        qm::bench::skip(state, "pocketsphinx-testdata is not installed");
        return;
    }
    qm::UserDefaults& defaults = qm::UserDefaults::standard();
    qm::SettingsKeys::transcriptionEngineRaw.write(defaults, QStringLiteral("appleSpeech"));
    qm::SettingsKeys::languageRaw.write(defaults, QStringLiteral("en"));
    qm::SettingsKeys::listenCaptureSystem.write(defaults, true);
    qm::SettingsKeys::listenCaptureMic.write(defaults, false);
    for (auto _ : state) {
        Figures figures;
        {
            Load load(threads, holdsPermit);
            figures = runSession();
        }
        state.SetIterationTime(figures.firstText);
        state.counters["firstText_s"] = figures.firstText;
        state.counters["recognition_s"] = figures.firstLatency;
        state.counters["stop_s"] = figures.captureClosed;
        state.counters["lastText_s"] = figures.lastText;
        results().emplace_back(machine, figures);
        if (figures.captureClosed < 0 || figures.captureClosed > 1.0)
            qm::bench::missTarget(machine + ": the stop kept the capture open longer than a second");
        if (threads == 0 && (figures.firstText < 0 || figures.firstText > 35.0))
            qm::bench::missTarget(machine + ": the first text came later than 35 s");
    }
}
BENCHMARK_CAPTURE(BM_ListenSession, quiet, 0, false, "quiet")
    ->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ListenSession, busyProcessors, 3, false, "three busy processors")
    ->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ListenSession, busyLanguageModel, 3, true, "a translation's language model")
    ->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // Every file the service writes goes to a throwaway home.
    QTemporaryDir home;
    qm::bench::useHome(home.path());
    QCoreApplication app(argc, argv);
    // Each session runs in real time (some 40 s): the short run takes the
    // quiet one alone.
    std::vector<char*> arguments(argv, argv + argc);
    std::string quietOnly = "--benchmark_filter=quiet";
    if (qm::bench::isShortRun())
        arguments.push_back(quietOnly.data());
    int count = int(arguments.size());
    return qm::bench::runBenchmarks(count, arguments.data(), {}, [] {
        for (const auto& [machine, f] : results())
            std::printf("%s (load %s): first text %.1f s (first tick %d s, recognition %.1f s); stop closed the "
                        "capture in %.2f s, last chunk's text %.1f s after the stop\n",
                        machine.c_str(), f.load.c_str(), f.firstText,
                        qm::ListeningSessionController::firstChunkSeconds, f.firstLatency, f.captureClosed, f.lastText);
        return true;
    });
}
