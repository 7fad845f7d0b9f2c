// SPDX-License-Identifier: GPL-3.0-or-later
// The language-model runtime on a busy machine. On this process's processors
// (run it under `taskset -c` with four), busy-loop processes are pinned on all
// but two; the runtime, left to choose its threads, evaluates a prompt and
// generates after it (one runtime a round, loaded and warmed by a short answer
// on the quiet machine, answering once there and once under the load), and
// llama.cpp's own llama-bench (bench/build-llama-bench
// builds it from the same tree; or name it in QM_LLAMA_BENCH) does the same
// work at each thread count from one to all the processors, under the same
// load, its best count kept for each phase. A quiet run of the runtime on
// every processor is set beside them. Targets, for the prompt's and the
// generated tokens per second, on the median of the rounds
// (QM_LLM_BENCH_ROUNDS, default 3): ours under load at least 0.9x
// llama-bench's best under load, and at least 0.9x our quiet speed scaled by
// the share of processors left free.
//
// The model is QM_LLM_BENCH_MODEL (a GGUF file) when set, else the real-model
// tests' instruction model (SmolLM3-3B, Q4_K_M, from the model cache); the
// short run takes the tiny generated model of the tests, whose figures only
// show that every side runs.
#include "ReferencePrograms.h"
#include "BenchmarkRun.h"
#include "BusyProcessors.h"
#include "LoadedRounds.h"
#include "MachineLoad.h"
#include "llm/LlamaCppRuntime.h"
#include "llm/TinyGgufModel.h"
#include "support/models/RealLanguageModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

using namespace qm;

using qm::bench::llamaBenchPath;

namespace {

constexpr int promptBatch = LlamaCppRuntime::promptBatchTokens;

struct Rates {
    double prompt = 0;    // tokens per second
    double generated = 0; // tokens per second
    int threads = 0;      // ours: the threads it chose
};

struct Work {
    QString model;
    int promptTokens = 0;
    int generatedTokens = 0;
};

// A prompt of plain words cut to `count` tokens; each `variant` begins with
// another word, so that a runtime's cache holds none of it.
std::vector<LlmToken> promptTokens(const LlamaCppRuntime& runtime, bool tiny, int count, int variant)
{
    const QStringList words = tiny ? test::tinyGgufWords()
                                   : QStringLiteral("the harbour town kept its lights burning through the long winter "
                                                    "while fishing boats returned late with nets heavy and the keeper "
                                                    "wrote every storm into a small grey book")
                                         .split(u' ');
    QStringList text;
    std::vector<LlmToken> tokens;
    for (int i = 0; static_cast<int>(tokens.size()) < count; ++i) {
        text << QString(words.at((i * 7 + i / 5 + variant) % words.size())).remove(QChar(0x2581));
        if (i % 16 == 15)
            tokens = runtime.tokenizer().encode(text.join(u' '), true);
    }
    tokens.resize(count);
    return tokens;
}

// A runtime that chooses its own threads, loaded and given one short answer,
// as the application's model is loaded before the requests that follow (and
// as llama-bench runs once before it times).
std::unique_ptr<LlamaCppRuntime> loadedRuntime(const Work& work, bool tiny)
{
    auto runtime = std::make_unique<LlamaCppRuntime>(bench::engineThreads());
    runtime->load(work.model, {});
    LlmGenerationParameters greedy;
    greedy.temperature = 0.0f;
    greedy.maxTokens = 8;
    std::atomic<bool> stop{false};
    runtime->generate(promptTokens(*runtime, tiny, work.promptTokens, 2), greedy, {}, stop);
    return runtime;
}

// One request of the runtime: the prompt's tokens that its cache did not
// hold, and the generated ones.
Rates ours(LlamaCppRuntime& runtime, const Work& work, bool tiny, int variant)
{
    const std::vector<LlmToken> input = promptTokens(runtime, tiny, work.promptTokens, variant);
    LlmGenerationParameters greedy;
    greedy.temperature = 0.0f;
    greedy.maxTokens = work.generatedTokens;
    // When each piece arrived, in nanoseconds from the request.
    std::vector<qint64> arrivals;
    QElapsedTimer timer;
    std::atomic<bool> stop{false};
    timer.start();
    runtime.generate(input, greedy, [&](const QString&) { arrivals.push_back(timer.nsecsElapsed()); }, stop);
    Rates rates;
    rates.threads = runtime.threadsInUse();
    if (!arrivals.empty())
        rates.prompt = (work.promptTokens - runtime.reusedPromptTokens()) / (arrivals.front() / 1e9);
    if (arrivals.size() > 1)
        rates.generated = double(arrivals.size() - 1) / ((arrivals.back() - arrivals.front()) / 1e9);
    return rates;
}

// llama-bench at every thread count up to `processors`, its default polling
// and priority: the prompt from an empty cache and the generated tokens after
// a cache as deep as the prompt. Each phase's best count; none when it is not
// built or fails.
std::optional<Rates> llamaBench(const Work& work, int processors)
{
    const QString program = llamaBenchPath();
    if (!QFileInfo(program).isExecutable())
        return std::nullopt;
    QStringList counts;
    for (int threads = 1; threads <= processors; ++threads)
        counts << QString::number(threads);
    Rates best;
    const auto run = [&](int prompt, int generated, int depth, double Rates::*phase) {
        QProcess process;
        process.start(program, {u"-m"_qs, work.model, u"-t"_qs, counts.join(u','), u"-p"_qs, QString::number(prompt),
                                u"-n"_qs, QString::number(generated), u"-d"_qs, QString::number(depth), u"-b"_qs,
                                QString::number(promptBatch), u"-ub"_qs, QString::number(promptBatch), u"-r"_qs,
                                u"1"_qs, u"-o"_qs, u"json"_qs});
        if (!process.waitForFinished(3'600'000) || process.exitCode() != 0) {
            std::fprintf(stderr, "llama-bench failed: %s\n", process.readAllStandardError().right(2000).constData());
            return false;
        }
        for (const QJsonValue& test : QJsonDocument::fromJson(process.readAllStandardOutput()).array()) {
            const double rate = test.toObject().value(u"avg_ts"_qs).toDouble();
            std::printf("    llama-bench %d threads: %s %.1f tokens/s\n", test.toObject().value(u"n_threads"_qs).toInt(),
                        phase == &Rates::prompt ? "prompt" : "generated", rate);
            best.*phase = std::max(best.*phase, rate);
        }
        return true;
    };
    if (!run(work.promptTokens, 0, 0, &Rates::prompt) || !run(0, work.generatedTokens, work.promptTokens, &Rates::generated))
        return std::nullopt;
    return best;
}

using Round = bench::LoadedRound<Rates>;

void printRound(int round, const Round& r)
{
    std::printf("round %d: ours quiet %d threads: prompt %.1f  generated %.1f tokens/s\n", round, r.quiet.threads,
                r.quiet.prompt, r.quiet.generated);
    std::printf("round %d: ours loaded %d threads: prompt %.1f  generated %.1f tokens/s\n", round, r.loaded.threads,
                r.loaded.prompt, r.loaded.generated);
    if (r.reference)
        std::printf("round %d: llama-bench loaded, best count: prompt %.1f  generated %.1f tokens/s\n", round,
                    r.reference->prompt, r.reference->generated);
}

std::optional<Work> chooseWork(const QTemporaryDir& home, std::shared_ptr<FileLock>& turn)
{
    Work work{qEnvironmentVariable("QM_LLM_BENCH_MODEL"), bench::sized(128, 32), bench::sized(64, 16)};
    if (bench::isShortRun() || !work.model.isEmpty()) {
        if (work.model.isEmpty()) {
            work.model = home.filePath(u"tiny.gguf"_qs);
            test::writeTinyGgufModel(work.model, {QString::fromUtf8(test::chatMlTemplate)});
        }
        return work;
    }
    const test::RealLanguageModel real = test::realLanguageModel(test::RealLanguageModelSize::instruction);
    if (!real.fetch)
        return std::nullopt;
    std::printf("model: %s\n", qPrintable(real.description));
    turn = real.turn;
    work.model = *real.fetch.path;
    return work;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::optional<bench::LoadedMachine> machine = bench::loadedMachine();
    if (!machine)
        return bench::skipped("needs at least three processors: two left free and one or more taken");
    QTemporaryDir home;
    std::shared_ptr<FileLock> turn;
    const std::optional<Work> work = chooseWork(home, turn);
    if (!work)
        return bench::skipped("no real language model in the cache and none named in QM_LLM_BENCH_MODEL");
    const bool tiny = work->model.startsWith(home.path());
    std::printf("prompt %d tokens, %d generated; ", work->promptTokens, work->generatedTokens);
    machine->print();
    std::vector<Round> rounds;
    for (int round = 1; round <= bench::loadedRounds("QM_LLM_BENCH_ROUNDS"); ++round) {
        // One loaded runtime a round: a request on the quiet machine, then
        // one under the load, which its free count and its measuring meet
        // as the application's would; it is gone before llama-bench loads.
        std::unique_ptr<LlamaCppRuntime> runtime;
        const auto quiet = [&] {
            runtime = loadedRuntime(*work, tiny);
            return ours(*runtime, *work, tiny, 0);
        };
        const auto loaded = [&] {
            const Rates rates = ours(*runtime, *work, tiny, 1);
            runtime.reset();
            return rates;
        };
        const auto reference = [&] { return llamaBench(*work, machine->count()); };
        rounds.push_back(bench::loadedRound<Rates>(*machine, quiet, loaded, reference));
        printRound(round, rounds.back());
        std::printf("round %d: load %s", round, bench::machineLoad().constData());
    }
    if (!rounds.back().reference)
        bench::unmeasured("llama-bench did not run (build it with bench/build-llama-bench, or name it in QM_LLAMA_BENCH)");
    bench::judgeLoadedRounds("prompt tokens/s", rounds, &Rates::prompt, machine->freeShare(), "llama-bench");
    bench::judgeLoadedRounds("generated tokens/s", rounds, &Rates::generated, machine->freeShare(), "llama-bench");
    return bench::verdict().status(bench::isShortRun());
}
