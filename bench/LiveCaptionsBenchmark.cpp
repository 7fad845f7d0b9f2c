// SPDX-License-Identifier: GPL-3.0-or-later
// Live captions on the system engine, as a person sees them: the real caption
// controller with the system engine's live session, its microphone the real
// recorder over a stand-in for the sound server that delivers the LibriVox
// sentences (pocketsphinx-testdata, 1 s pauses, after 1 s of silence) in real
// time, 20 ms a block. Two figures: the delay from the first word's onset in
// the audio to the first words in the bar, and the word error rate of the
// session's final running text.
//
// The reference in the same run is Debian's `pocketsphinx_continuous -infile`
// on the same audio and model: its word error rate and its own decode time,
// set beside the live session's decode time for the same audio offline.
// Targets: first words within 1.5 s on the quiet machine, and a word error
// rate within 2 points of the reference's. The first-word delay is measured
// again with three busy loops on the benchmark's processors (it pins itself to
// three of those it may run on). Rounds: QM_CAPTIONS_BENCH_ROUNDS (default 3),
// the median delay kept; the short run takes the first two sentences, once.
#include "BenchmarkHome.h"
#include "CaptionAudio.h"
#include "BenchmarkRun.h"
#include "BusyProcessors.h"
#include "MachineLoad.h"
#include "PinnedProcessors.h"
#include "PocketsphinxContinuous.h"
#include "StreamedMicrophoneSource.h"
#include "TextKeepingStreaming.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/desktop/GlobalChordHotkey.h"
#include "services/listen/LiveCaptionsController.h"
#include "services/listen/PocketsphinxCaptionStreaming.h"
#include "services/listen/RecorderMicrophone.h"
#include "core/settings/SettingsKeys.h"
#include "speech/system/PocketsphinxDecoderPool.h"
#include "speech/system/PocketsphinxLiveSession.h"
#include "speech/system/PocketsphinxSpeechProvider.h"
#include "support/speech/LibriVoxRecording.h"
#include "support/speech/WordErrorRate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <thread>

using namespace qm;
using namespace std::chrono_literals;

namespace {

constexpr double firstWordsTarget = 1.5;
constexpr double werPointsTarget = 2.0;

struct Round {
    double firstWords = -1; // seconds from the first word's onset
    QString finalText;
};

// Serves the main thread until `done` holds or `limit` passes.
template <typename Condition>
bool serveUntil(Condition done, std::chrono::milliseconds limit)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limit.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// The engine's decoders, shared by every caption run as in the application.
const std::shared_ptr<PocketsphinxDecoderPool>& engineDecoders()
{
    static const std::shared_ptr<PocketsphinxDecoderPool> pool =
        PocketsphinxDecoderPool::create(PocketsphinxModelFiles(PocketsphinxSpeechProvider::defaultModelFolder()));
    return pool;
}

// One caption run over the whole recording, in real time.
Round captionRun(const bench::CaptionAudio& audio)
{
    InMemoryUserDefaults defaults;
    SettingsKeys::languageRaw.write(defaults, u"en"_qs);
    auto source = std::make_shared<bench::StreamedMicrophoneSource>(audio.samples);
    auto streaming = std::make_shared<bench::TextKeepingStreaming>(std::make_shared<PocketsphinxCaptionStreaming>(engineDecoders()));
    LiveCaptionsController::Dependencies deps;
    deps.makeMicrophone = [source] { return std::make_unique<RecorderMicrophone>(source); };
    deps.streaming = streaming;
    deps.defaults = &defaults;
    deps.hotkey = std::make_unique<GlobalChordHotkey>();
    LiveCaptionsController captions(std::move(deps));
    captions.attach();

    Round round;
    std::optional<std::chrono::steady_clock::time_point> firstShown;
    QObject::connect(&captions, &LiveCaptionsControl::changed, [&] {
        if (!firstShown && captions.isStreaming() && source->began() && !captions.currentCaption().isEmpty())
            firstShown = std::chrono::steady_clock::now();
    });
    captions.startCaptions();
    const auto length = std::chrono::milliseconds(audio.samples.size() / 16);
    if (!serveUntil([&] { return source->began().has_value(); }, 30s)) {
        std::printf("the captions never opened the microphone\n");
        return round;
    }
    serveUntil([] { return false; }, length + 1500ms);
    captions.stopCaptions();
    serveUntil([] { return false; }, 200ms);
    if (firstShown)
        round.firstWords = std::chrono::duration<double>(*firstShown - *source->began()).count() - audio.onsetSeconds;
    round.finalText = streaming->lastText();
    return round;
}

// The live session fed the whole recording at once, off the clock's pace.
double offlineDecodeSeconds(const bench::CaptionAudio& audio)
{
    QElapsedTimer clock;
    clock.start();
    PocketsphinxLiveSession session(PocketsphinxModelFiles(PocketsphinxSpeechProvider::defaultModelFolder()));
    session.feed(std::span<const std::int16_t>(audio.samples));
    session.finish();
    return double(clock.nsecsElapsed()) / 1e9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

// The rounds' first-word delays on one machine; prints each round.
std::vector<Round> rounds(const bench::CaptionAudio& audio, const char* machine, int count)
{
    std::vector<Round> made;
    for (int i = 1; i <= count; ++i) {
        made.push_back(captionRun(audio));
        std::printf("%s round %d: first words %.2f s after the onset; WER %.1f %%; load %s", machine, i,
                    made.back().firstWords, 100 * test::wordErrorRate(audio.words, made.back().finalText),
                    bench::machineLoad().constData());
    }
    return made;
}

std::vector<double> delays(const std::vector<Round>& made)
{
    std::vector<double> values;
    for (const Round& round : made)
        values.push_back(round.firstWords < 0 ? 1e9 : round.firstWords);
    return values;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    bench::useHome(home.path());
    QCoreApplication app(argc, argv);
    const std::string processors = bench::pinToProcessors(3);
    const std::optional<bench::CaptionAudio> audio = bench::captionAudio(bench::isShortRun() ? 2 : 5);
    if (!audio)
        return bench::skipped("pocketsphinx-testdata is not installed");
    std::printf("%.1f s of audio, first word's onset at %.2f s; processors %s; load %s",
                double(audio->samples.size()) / 16000.0, audio->onsetSeconds, processors.c_str(),
                bench::machineLoad().constData());

    const QString rawPath = home.filePath(u"captions.raw"_qs);
    bench::writeRaw(rawPath, audio->samples);
    const std::optional<bench::PocketsphinxContinuousRun> reference = bench::pocketsphinxContinuous(rawPath);
    const double ourDecode = offlineDecodeSeconds(*audio);
    const int count = bench::rounds(qEnvironmentVariableIntValue("QM_CAPTIONS_BENCH_ROUNDS") > 0
                                        ? qEnvironmentVariableIntValue("QM_CAPTIONS_BENCH_ROUNDS")
                                        : 3);
    const std::vector<Round> quiet = rounds(*audio, "quiet", count);
    std::vector<Round> busy;
    {
        const std::vector<int> taken = bench::allowedProcessors();
        std::printf("busy loops on %s\n", bench::BusyProcessors::names(taken).c_str());
        const bench::BusyProcessors load(taken);
        busy = rounds(*audio, "three busy loops", count);
    }

    std::printf("model loads over %d caption runs: %d\n", 2 * count, engineDecoders()->loadedCount());
    const double quietDelay = median(delays(quiet));
    const double busyDelay = median(delays(busy));
    const double ours = test::wordErrorRate(audio->words, quiet.back().finalText);
    std::printf("first words, median of %d: quiet %.2f s (target at most %.1f s), three busy loops %.2f s\n", count,
                quietDelay, firstWordsTarget, busyDelay);
    std::printf("live session's final text: %s\n", qPrintable(quiet.back().finalText));
    bench::verdict().require(quietDelay <= firstWordsTarget, "first words within 1.5 s on the quiet machine");
    if (!reference) {
        bench::unmeasured("pocketsphinx_continuous did not run (Debian's pocketsphinx package)");
        return bench::verdict().status(bench::isShortRun());
    }
    const QString theirText = reference->output.simplified();
    const double theirs = test::wordErrorRate(audio->words, theirText);
    std::printf("pocketsphinx_continuous: %s\n", qPrintable(theirText));
    std::printf("WER: live session %.1f %%, pocketsphinx_continuous %.1f %% (target at most %.0f points above); "
                "same words: %s\n",
                100 * ours, 100 * theirs, werPointsTarget, quiet.back().finalText == theirText ? "yes" : "no");
    std::printf("decode time of the whole audio: live session %.2f s, pocketsphinx_continuous %.2f s (with its load)\n",
                ourDecode, reference->seconds);
    bench::verdict().require(100 * (ours - theirs) <= werPointsTarget, "WER within 2 points of the reference");
    return bench::verdict().status(bench::isShortRun());
}
