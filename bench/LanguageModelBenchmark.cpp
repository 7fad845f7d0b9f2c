// SPDX-License-Identifier: GPL-3.0-or-later
// Tokens per second of the engine's generateChat against a bare llama_decode
// loop over the same model file, prompt, thread count and token budget, in
// the same run. The model is QM_LLM_BENCH_MODEL (a GGUF file) when set;
// otherwise the tiny generated model of the tests, which measures the
// engine's own overhead per token rather than a real model's speed.
#include "llm/LlamaCppRuntime.h"
#include "llm/MLXEngine.h"
#include "llm/TinyGgufModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <llama.h>

#include <cstdio>

using namespace qm;

namespace {

constexpr int threads = 4;

struct Run {
    int tokens = 0;
    double seconds = 0;
    double perSecond() const { return seconds > 0 ? tokens / seconds : 0; }
};

Run engineRun(const QString& path, int budget)
{
    MLXEngineDependencies deps;
    deps.runtime = std::make_shared<LlamaCppRuntime>(threads);
    deps.installedFile = [path](const LanguageModelPack&) { return std::optional<QString>(path); };
    deps.limits = [] { return ResourceLimits{64ull << 30}; };
    deps.idleUnloadMinutes = [] { return qint64(0); };
    MLXEngine engine(std::move(deps));
    QFuture<void> loaded = engine.ensureLoaded(BuiltinModel::gemma4E2B4Bit);
    while (!loaded.isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    loaded.waitForFinished();

    Run run;
    ChatRequest request;
    request.instructions = u"You are brief."_qs;
    request.prompt = u"hello world, the capital of France is"_qs;
    request.maxTokens = budget;
    request.temperature = 0.0f;
    request.thinking = ThinkingMode::off;
    request.onToken = [&run](const QString&) { ++run.tokens; };
    QElapsedTimer timer;
    timer.start();
    QFuture<QString> answer = engine.generateChat(request);
    while (!answer.isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    QCoreApplication::processEvents();
    run.seconds = timer.nsecsElapsed() / 1e9;
    answer.waitForFinished();
    engine.shutdown().waitForFinished();
    return run;
}

Run bareRun(const QString& path, int budget)
{
    // The same input the engine's runtime prepares.
    LlamaCppRuntime tokens(threads);
    tokens.load(path, {});
    const std::vector<LlmToken> input = tokens.prepareInput(
        {{u"system"_qs, u"You are brief."_qs}, {u"user"_qs, u"hello world, the capital of France is"_qs}},
        {{u"enable_thinking"_qs, false}});
    const int context = tokens.contextTokens();
    tokens.unload();

    llama_model_params modelParameters = llama_model_default_params();
    modelParameters.n_gpu_layers = 0;
    llama_model* model = llama_model_load_from_file(path.toLocal8Bit().constData(), modelParameters);
    llama_context_params contextParameters = llama_context_default_params();
    contextParameters.n_ctx = static_cast<uint32_t>(context);
    contextParameters.n_batch = contextParameters.n_ubatch = 512;
    contextParameters.n_threads = contextParameters.n_threads_batch = threads;
    contextParameters.no_perf = true;
    llama_context* ctx = llama_init_from_model(model, contextParameters);
    llama_sampler* greedy = llama_sampler_init_greedy();
    const llama_vocab* vocab = llama_model_get_vocab(model);

    Run run;
    QElapsedTimer timer;
    timer.start();
    std::vector<llama_token> prompt(input.begin(), input.end());
    for (std::size_t start = 0; start < prompt.size(); start += 512)
        llama_decode(ctx, llama_batch_get_one(prompt.data() + start,
                                              static_cast<int32_t>(std::min<std::size_t>(512, prompt.size() - start))));
    char piece[256];
    for (int i = 0; i < budget; ++i) {
        llama_token token = llama_sampler_sample(greedy, ctx, -1);
        if (llama_vocab_is_eog(vocab, token))
            break;
        llama_token_to_piece(vocab, token, piece, sizeof piece, 0, false);
        ++run.tokens;
        if (llama_decode(ctx, llama_batch_get_one(&token, 1)) != 0)
            break;
    }
    run.seconds = timer.nsecsElapsed() / 1e9;
    llama_sampler_free(greedy);
    llama_free(ctx);
    llama_model_free(model);
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    QString path = qEnvironmentVariable("QM_LLM_BENCH_MODEL");
    const bool tiny = path.isEmpty();
    if (tiny) {
        path = folder.filePath(u"tiny.gguf"_qs);
        test::writeTinyGgufModel(path, {QString::fromUtf8(test::chatMlTemplate)});
    }
    const int budget = tiny ? 200 : 128;
    // A warm-up of each, so both find the file in the page cache.
    bareRun(path, 8);
    engineRun(path, 8);
    // Alternating runs, the best of each: on a shared machine the slowest
    // runs measure the neighbours, not the code.
    constexpr int rounds = 5;
    Run bare, engine;
    for (int round = 0; round < rounds; ++round) {
        const Run b = bareRun(path, budget);
        const Run e = engineRun(path, budget);
        if (b.perSecond() > bare.perSecond())
            bare = b;
        if (e.perSecond() > engine.perSecond())
            engine = e;
    }
    std::printf("model: %s%s\n", path.toLocal8Bit().constData(), tiny ? " (tiny generated model: no GGUF given)" : "");
    std::printf("threads: %d, token budget: %d, best of %d alternating runs\n", threads, budget, rounds);
    std::printf("bare llama_decode loop: %d tokens in %.3f s = %.1f tokens/s\n", bare.tokens, bare.seconds, bare.perSecond());
    std::printf("generateChat:           %d tokens in %.3f s = %.1f tokens/s\n", engine.tokens, engine.seconds,
                engine.perSecond());
    const double ratio = bare.perSecond() > 0 ? engine.perSecond() / bare.perSecond() : 0;
    std::printf("ratio: %.3f (target >= 0.9)\n", ratio);
    return 0;
}
