// SPDX-License-Identifier: GPL-3.0-or-later
// Prompt and generated tokens per second of the engine's generateChat against
// a bare llama_decode loop over the same library and against llama.cpp's own
// llama-bench (bench/build-llama-bench builds it; or name it in
// QM_LLAMA_BENCH), on the same model file, prompt length, token budget and
// thread count, in the same run, alternating rounds (QM_LLM_BENCH_ROUNDS,
// default 5), the best and the median of each side kept. Targets: each figure
// of ours at least 0.95x the bare loop's and llama-bench's, all three built
// from the same llama.cpp tree and ggml. Then the time to the first
// token of an assistant chat turn with the tool catalogue in its system
// prompt, cold and as the next turn of the same chat, and the longest stall of
// the main thread while the engine answers.
//
// The model is QM_LLM_BENCH_MODEL (a GGUF file) when set; otherwise the tiny
// generated model of the tests, which measures the engine's own overhead per
// token rather than a real model's speed. QM_LLM_BENCH_THREADS sets the
// threads (default 4). On a shared machine run it under `taskset -c` with as
// many cores as threads: llama-bench, started from here, inherits the same
// cores, so every side computes on the same processors. The machine's load is
// printed beside the figures.
//
// How each side is timed: the prompt phase runs from the request to the first
// generated piece (ours includes the chat template, the tokeniser and the hop
// to the engine's worker); the generation phase from the first piece to the
// last, over the tokens decoded in between. llama-bench times a prompt of the
// same length (pp) and as many generated tokens after a cache as deep as the
// prompt (tg @ d) by itself, from random tokens and without sampling.
//
// llama-bench sizes its context to the test (the depth plus the generated
// tokens, some 640 cells, which llama.cpp rounds up to 768), while the engine
// starts at 4,096 cells and grows from there when a request needs more. Each
// generated token attends to the same 768 cells either way, yet on the shared
// machine measured here a larger cache made every generated token slower
// (SmolLM2-1.7B, one process, alternating: about 10 tokens/s at 768 cells, 7
// to 8 at 32,768). The bare loop therefore runs twice in every round, at the
// cells the engine holds for this request and at llama-bench's, so that the
// cost of the context's size is printed apart from the cost of our loop.
//
// One copy of the model at a time: the setup's engine is freed before any
// other side loads its own. The peak resident memory of the whole run is
// printed, and that of one engine over its chat turns, alone in the process.
//
// Each side loads the model afresh in every round: the bare loop loads and
// frees its own copy, llama-bench is a new process, and the engine is built,
// loaded and shut down inside the round as well. In one process, the same
// loop generated 15-25% faster on a copy loaded just before it than on one
// loaded at the process's start, so measuring the engine on a single early
// copy would compare where the weights sit in memory, not the code.
#include "ReferencePrograms.h"
#include "BenchmarkRun.h"
#include "BenchmarkHome.h"
#include "BenchmarkProcess.h"
#include "GenerationPhases.h"
#include "LlamaReferenceRuns.h"
#include "MachineLoad.h"
#include "assistant/agent/AgentSystemPrompt.h"
#include "llm/LlamaCppRuntime.h"
#include "llm/MLXEngine.h"
#include "llm/TinyGgufModel.h"
#include "support/MainThreadStalls.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using namespace qm;

using qm::bench::Phases;
using qm::bench::Series;
using qm::bench::Side;
using qm::bench::bareRun;
using qm::bench::llamaBenchRun;

namespace {

// The rounds to run: QM_LLM_BENCH_ROUNDS (default 5), one in the short run.
int benchRounds()
{
    bool ok = false;
    const int named = qEnvironmentVariableIntValue("QM_LLM_BENCH_ROUNDS", &ok);
    return qm::bench::rounds(ok && named > 0 ? named : 5);
}

int benchThreads()
{
    bool ok = false;
    const int named = qEnvironmentVariableIntValue("QM_LLM_BENCH_THREADS", &ok);
    return ok && named > 0 ? named : 4;
}

// A long prompt of plain words, the same on every side, of about
// `targetTokens` tokens. The words come from the tiny model's vocabulary when
// it is the model.
QString fillerText(const LlamaCppRuntime& runtime, bool tiny, int targetTokens)
{
    const QStringList vocabulary = tiny ? test::tinyGgufWords()
                                        : QString::fromUtf8("the harbour town kept its lights burning through the long "
                                                            "winter while fishing boats returned late with nets heavy "
                                                            "and the keeper wrote every storm into a small grey book")
                                              .split(u' ');
    QStringList words;
    for (int i = 0; words.size() % 16 != 0 || runtime.countTokens(words.join(u' ')) < targetTokens; ++i)
        words << QString(vocabulary.at((i * 7 + i / 5) % vocabulary.size())).remove(QChar(0x2581));
    return words.join(u' ');
}

// The prompt of the speed runs; `round` makes its first words differ, so no
// run reuses the cache of the one before it.
ChatRequest speedRequest(const QString& filler, int round, int budget)
{
    ChatRequest request;
    request.instructions = u"Round %1. You tell long stories."_qs.arg(round);
    request.prompt = filler + u"\nContinue this as a long story about the keeper."_qs;
    request.maxTokens = budget;
    request.temperature = 0.0f;
    request.thinking = ThinkingMode::off;
    return request;
}

std::vector<LlmToken> preparedInput(LlamaCppRuntime& runtime, const ChatRequest& request)
{
    return runtime.prepareInput({{u"system"_qs, request.instructions}, {u"user"_qs, request.prompt}},
                                {{u"enable_thinking"_qs, false}});
}

// The engine as the application builds it over the runtime, loaded.
class LoadedEngine {
public:
    LoadedEngine(const QString& path, int threads)
        : m_runtime(std::make_shared<LlamaCppRuntime>(threads))
    {
        MLXEngineDependencies deps;
        deps.runtime = m_runtime;
        deps.installedFile = [path](const LanguageModelPack&) { return std::optional<QString>(path); };
        deps.limits = [] { return ResourceLimits{64ull << 30}; };
        deps.idleUnloadMinutes = [] { return qint64(0); };
        deps.thinkingSetting = [] { return false; };
        m_engine = std::make_unique<MLXEngine>(std::move(deps));
        QFuture<void> loaded = m_engine->ensureLoaded(BuiltinModel::gemma4E2B4Bit);
        while (!loaded.isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        loaded.waitForFinished();
    }
    ~LoadedEngine() { m_engine->shutdown().waitForFinished(); }

    MLXEngine& engine() { return *m_engine; }
    LlamaCppRuntime& runtime() { return *m_runtime; }

private:
    std::shared_ptr<LlamaCppRuntime> m_runtime;
    std::unique_ptr<MLXEngine> m_engine;
};

// One answer through generateChat, timed on the main thread where onToken
// arrives, with the main thread's stalls and Qt's global pool watched.
struct Answer {
    Phases phases;
    int pieces = 0;
    int reusedTokens = 0;
    qint64 longestStallMs = 0;
    int globalPoolThreads = 0;
    double templatingSeconds = 0; // the chat template and the tokeniser, once, on the main thread
};

// `watchStalls`: with the main thread's 1 ms stall timer running, which wakes
// it a thousand times a second; the speed runs go without it.
Answer answer(LoadedEngine& loaded, ChatRequest request, bool watchStalls = false)
{
    Answer out;
    QElapsedTimer timer;
    qint64 first = -1;
    qint64 last = -1;
    request.onToken = [&](const QString&) {
        last = timer.nsecsElapsed();
        if (first < 0)
            first = last;
        ++out.pieces;
        out.globalPoolThreads = std::max(out.globalPoolThreads, QThreadPool::globalInstance()->activeThreadCount());
    };
    QElapsedTimer templating;
    templating.start();
    const int inputTokens = static_cast<int>(preparedInput(loaded.runtime(), request).size());
    out.templatingSeconds = templating.nsecsElapsed() / 1e9;
    std::optional<test::MainThreadStalls> stalls;
    if (watchStalls)
        stalls.emplace();
    timer.start();
    QFuture<QString> reply = loaded.engine().generateChat(std::move(request));
    // The main thread sleeps until an event comes: a loop that woke it to poll
    // would take the processor from the engine's worker on a busy machine.
    QEventLoop loop;
    QFutureWatcher<QString> watcher;
    QObject::connect(&watcher, &QFutureWatcher<QString>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(reply);
    if (!reply.isFinished())
        loop.exec();
    QCoreApplication::processEvents();
    out.longestStallMs = stalls ? stalls->longestMs() : 0;
    reply.waitForFinished();
    out.reusedTokens = loaded.runtime().reusedPromptTokens();
    out.phases.promptTokens = inputTokens - out.reusedTokens;
    out.phases.promptSeconds = first >= 0 ? first / 1e9 : 0;
    out.phases.generatedTokens = std::max(0, out.pieces - 1);
    out.phases.generationSeconds = first >= 0 ? (last - first) / 1e9 : 0;
    return out;
}

// The runtime alone, called on this thread: the engine's runtime without the
// engine's worker, gate and hop to the main thread.
Phases runtimeRun(LlamaCppRuntime& runtime, const std::vector<LlmToken>& input, int budget)
{
    LlmGenerationParameters greedy;
    greedy.temperature = 0.0f;
    greedy.maxTokens = budget;
    std::atomic<bool> stop{false};
    QElapsedTimer timer;
    qint64 first = -1;
    qint64 last = -1;
    int pieces = 0;
    timer.start();
    runtime.generate(input, greedy, [&](const QString&) {
        last = timer.nsecsElapsed();
        if (first < 0)
            first = last;
        ++pieces;
    }, stop);
    Phases run;
    run.promptTokens = static_cast<int>(input.size()) - runtime.reusedPromptTokens();
    run.promptSeconds = first / 1e9;
    run.generatedTokens = std::max(0, pieces - 1);
    run.generationSeconds = (last - first) / 1e9;
    return run;
}

void printPhases(const char* name, const Phases& phases)
{
    std::printf("%-24s prompt %5d tokens %8.1f tokens/s   generated %4d tokens %7.1f tokens/s\n", name,
                phases.promptTokens, phases.promptPerSecond(), phases.generatedTokens, phases.generatedPerSecond());
}

// One round's figures, printed as soon as the round ends.
void printRound(int round, const Phases& ours, const Phases& bare, const Phases& bareSized,
                const std::optional<Phases>& llamaBench)
{
    std::printf("round %d (load %s", round, bench::machineLoad().trimmed().constData());
    std::printf("):\n");
    printPhases("  generateChat:", ours);
    printPhases("  bare loop:", bare);
    printPhases("  bare, bench's context:", bareSized);
    if (llamaBench)
        printPhases("  llama-bench:", *llamaBench);
}

// Prints ours against `against` in both phases and records whether both reach `target`.
void requireRatios(const char* against, double prompt, double generated, double target)
{
    std::printf("ours / %-17s prompt %.3f   generated %.3f   (target >= %.2f)\n", against, prompt, generated, target);
    bench::verdict().require(prompt >= target && generated >= target,
                             std::string("ours / ") + against + " at least " + std::to_string(target));
}

void printRatios(const char* against, const Phases& ours, const Phases& theirs, double target)
{
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
    requireRatios(against, ratio(ours.promptPerSecond(), theirs.promptPerSecond()),
                  ratio(ours.generatedPerSecond(), theirs.generatedPerSecond()), target);
}

void printMedians(const char* name, const Series& series)
{
    std::printf("%-24s prompt %8.1f tokens/s   generated %7.1f tokens/s\n", name, series.medianPrompt(),
                series.medianGenerated());
}

void printMedianRatios(const char* against, const Series& ours, const Series& theirs, double target)
{
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
    requireRatios(against, ratio(ours.medianPrompt(), theirs.medianPrompt()),
                  ratio(ours.medianGenerated(), theirs.medianGenerated()), target);
}

// The best and the median of every side, and ours against each reference. The
// bare loop at our context against the same loop at llama-bench's is the cost
// of the context's size alone.
void printSummary(const Side& ours, const Side& runtimeOnly, const Side& bare, const Side& bareSized,
                  const Side& reference)
{
    const std::pair<const char*, const Side*> sides[] = {{"generateChat:", &ours},
                                                          {"LlamaCppRuntime alone:", &runtimeOnly},
                                                          {"bare llama_decode loop:", &bare},
                                                          {"bare, bench's context:", &bareSized},
                                                          {"llama-bench:", &reference}};
    std::printf("best of the rounds:\n");
    for (const auto& [name, side] : sides) {
        if (side->measured())
            printPhases(name, side->best);
    }
    if (!reference.measured())
        bench::unmeasured("llama-bench did not run (build it with bench/build-llama-bench, or name it in QM_LLAMA_BENCH)");
    std::printf("median of the rounds:\n");
    for (const auto& [name, side] : sides) {
        if (side->measured())
            printMedians(name, side->rounds);
    }
    std::printf("best:\n");
    printRatios("bare loop", ours.best, bare.best, 0.95);
    if (reference.measured())
        printRatios("llama-bench", ours.best, reference.best, 0.95);
    std::printf("median:\n");
    printMedianRatios("bare loop", ours.rounds, bare.rounds, 0.95);
    if (reference.measured())
        printMedianRatios("llama-bench", ours.rounds, reference.rounds, 0.95);
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
    std::printf("bare loop, our context / bench's context: generated %.3f best, %.3f median\n",
                ratio(bare.best.generatedPerSecond(), bareSized.best.generatedPerSecond()),
                ratio(bare.rounds.medianGenerated(), bareSized.rounds.medianGenerated()));
}

// The assistant's system prompt with its tool catalogue, as an agent step of
// the local engine sends it.
QString agentSystemPrompt()
{
    return AgentSystemPrompt::assemble(
        u"You are Quillmarsh's assistant. Answer briefly and cite the Library items you use."_qs,
        u"Models on this computer:\n- Local AI: installed, running\n- Transcription: installed"_qs, false);
}

void chatTurns(LoadedEngine& loaded, int budget)
{
    ChatRequest first;
    first.instructions = agentSystemPrompt();
    first.prompt = u"User: What did we decide about the harbour budget in Tuesday's meeting?"_qs;
    first.maxTokens = budget;
    first.temperature = 0.0f;
    first.thinking = ThinkingMode::off;
    QString reply;
    ChatRequest firstCopy = first;
    firstCopy.onToken = [&reply](const QString& soFar) { reply = soFar; };
    // The cache holds the speed runs' last prompt: nothing of this one.
    const Answer cold = answer(loaded, firstCopy);

    ChatRequest next = first;
    next.prompt = first.prompt + u"\nAssistant: "_qs + reply + u"\nUser: And who will write the report?"_qs;
    const Answer warm = answer(loaded, next);

    const int catalogue = loaded.runtime().countTokens(first.instructions);
    std::printf("chat turn, tool catalogue in the system prompt (%d tokens):\n", catalogue);
    std::printf("  first turn: time to first token %.3f s (%d prompt tokens evaluated, %d from the cache)\n",
                cold.phases.promptSeconds, cold.phases.promptTokens, cold.reusedTokens);
    std::printf("  next turn:  time to first token %.3f s (%d prompt tokens evaluated, %d from the cache)\n",
                warm.phases.promptSeconds, warm.phases.promptTokens, warm.reusedTokens);
}

// The tests' tiny generated model, written into `home`.
QString tinyModel(const QTemporaryDir& home)
{
    const QString path = home.filePath(u"tiny.gguf"_qs);
    test::TinyGgufOptions options{QString::fromUtf8(test::chatMlTemplate)};
    // Room for the tool catalogue, which its small vocabulary spells
    // mostly letter by letter.
    options.contextLength = LlamaCppRuntime::maximumContextTokens;
    test::writeTinyGgufModel(path, options);
    return path;
}

// One engine alone in the process: the main thread's longest stall while it
// answers `request`, then two chat turns of `turnBudget` tokens, and its memory.
void watchOneEngine(const QString& path, int threads, const ChatRequest& request, int turnBudget)
{
    LoadedEngine loaded(path, threads);
    const Answer watched = answer(loaded, request, true);
    std::printf("longest main-thread stall during an answer of %d pieces: %lld ms; Qt global pool threads busy: %d\n",
                watched.pieces, static_cast<long long>(watched.longestStallMs), watched.globalPoolThreads);
    chatTurns(loaded, turnBudget);
    std::printf("one engine over an answer and two chat turns: resident %.0f MiB, peak %.0f MiB, context %d cells\n",
                bench::statusKiB("VmRSS:") / 1024.0, bench::statusKiB("VmHWM:") / 1024.0,
                loaded.runtime().contextCells());
}

} // namespace

int main(int argc, char** argv)
{
    // Each round is printed as it ends: a run stopped part-way keeps what it measured.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir home;
    bench::useHome(home.path());
    QCoreApplication app(argc, argv);
    const int threads = benchThreads();
    const bool tiny = qEnvironmentVariable("QM_LLM_BENCH_MODEL").isEmpty();
    const QString path = tiny ? tinyModel(home) : qEnvironmentVariable("QM_LLM_BENCH_MODEL");
    const int budget = qm::bench::sized(tiny ? 200 : 128, 32);

    // The setup's engine measures the prompt and is freed before the rounds:
    // every side then computes on a copy of the weights loaded in its own
    // round (the bare loop loads its own, llama-bench is a process of its
    // own), so no side runs on older, differently placed memory than another.
    // It is freed before the bare loop's warm-up, too: two copies of a 3B
    // model and their caches at once are more than a shared machine holds.
    std::optional<LoadedEngine> setup(std::in_place, path, threads);
    const QString filler = fillerText(setup->runtime(), tiny, 480);
    const std::vector<LlmToken> input = preparedInput(setup->runtime(), speedRequest(filler, 0, budget));
    const QByteArray startLoad = bench::machineLoad();
    // A warm-up of each, so both find the file in the page cache; the
    // engine's answers the speed request in the cells it holds after it.
    answer(*setup, speedRequest(filler, 0, budget));
    const int context = setup->runtime().contextCells();
    setup.reset();
    bareRun(path, input, context, 8, threads);

    // Alternating runs, the best and the median of each: on a shared machine
    // the slowest runs measure the neighbours, not the code. llama-bench runs
    // once in every round too, so each side has as many runs and meets the
    // same moments of the machine's load.
    const int rounds = benchRounds();
    Side bare;
    Side bareSized;
    Side ours;
    Side runtimeOnly;
    Side reference;
    // llama-bench's context for its generation test: the depth and the tokens generated after it.
    const int benchContext = static_cast<int>(input.size()) + budget;
    double templating = 0;
    for (int round = 1; round <= rounds; ++round) {
        const Phases bareRound = bareRun(path, input, context, budget, threads);
        bare.add(bareRound);
        {
            LoadedEngine loaded(path, threads);
            const Answer run = answer(loaded, speedRequest(filler, round, budget));
            ours.add(run.phases);
            templating = templating > 0 ? std::min(templating, run.templatingSeconds) : run.templatingSeconds;
            runtimeOnly.add(runtimeRun(loaded.runtime(),
                                       preparedInput(loaded.runtime(), speedRequest(filler, -round, budget)), budget));
        }
        const Phases sizedRound = bareRun(path, input, benchContext, budget, threads);
        bareSized.add(sizedRound);
        const std::optional<Phases> benchRound = llamaBenchRun(path, static_cast<int>(input.size()), budget, threads);
        if (benchRound)
            reference.add(*benchRound);
        printRound(round, ours.rounds.runs.back(), bareRound, sizedRound, benchRound);
    }

    std::printf("model: %s%s\n", path.toLocal8Bit().constData(), tiny ? " (tiny generated model: no GGUF given)" : "");
    std::printf("threads: %d, context %d (llama-bench's %d), token budget %d, %d alternating rounds\n", threads,
                context, benchContext, budget, rounds);
    std::printf("machine load (1, 5, 15 minutes) at the start: %s", startLoad.constData());
    std::printf("machine load (1, 5, 15 minutes) at the end:   %s", bench::machineLoad().constData());
    printSummary(ours, runtimeOnly, bare, bareSized, reference);
    std::printf("of our prompt phase, the chat template and tokeniser take %.3f s\n", templating);
    std::printf("peak resident memory of the run so far: %.0f MiB\n", bench::statusKiB("VmHWM:") / 1024.0);
    bench::resetPeakResident();
    watchOneEngine(path, threads, speedRequest(filler, rounds + 1, budget), tiny ? 32 : 64);
    return bench::verdict().status(bench::isShortRun());
}
