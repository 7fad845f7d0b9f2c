// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The references of the language-model benchmark, on the same llama.cpp tree
// and ggml as the engine: a bare llama_decode loop in this process, and
// llama.cpp's own llama-bench in a process of its own.
#include "GenerationPhases.h"
#include "ReferencePrograms.h"
#include "llm/Tokenizer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <ggml-cpu.h>
#include <llama.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace qm::bench {

constexpr int promptBatch = 512;

// The same input decoded by hand over llama.cpp's defaults, as a program that
// calls the library directly would: its own context of the engine's size,
// prompt batches of 512, llama.cpp's greedy sampler, each piece converted. It
// computes on a thread pool of its own that lives as long as the context, as
// llama.cpp's own programs (llama-bench among them) and the engine do: without
// one, ggml starts and joins its threads for every token, which on a busy
// machine cost a third of the generated tokens per second or more, and the
// loop would be a reference that is easy to beat.
inline Phases bareRun(const QString& path, const std::vector<LlmToken>& input, int contextTokens, int budget,
                      int threads)
{
    llama_model_params modelParameters = llama_model_default_params();
    modelParameters.n_gpu_layers = 0;
    llama_model* model = llama_model_load_from_file(QFile::encodeName(path).constData(), modelParameters);
    llama_context_params contextParameters = llama_context_default_params();
    contextParameters.n_ctx = static_cast<uint32_t>(contextTokens);
    contextParameters.n_batch = contextParameters.n_ubatch = promptBatch;
    contextParameters.n_threads = contextParameters.n_threads_batch = threads;
    contextParameters.no_perf = true;
    llama_context* ctx = llama_init_from_model(model, contextParameters);
    ggml_threadpool_params poolParameters = ggml_threadpool_params_default(threads);
    ggml_threadpool* pool = ggml_threadpool_new(&poolParameters);
    llama_attach_threadpool(ctx, pool, nullptr);
    llama_sampler* greedy = llama_sampler_init_greedy();
    const llama_vocab* vocab = llama_model_get_vocab(model);

    Phases run;
    run.promptTokens = static_cast<int>(input.size());
    QElapsedTimer timer;
    timer.start();
    std::vector<llama_token> prompt(input.begin(), input.end());
    for (std::size_t start = 0; start < prompt.size(); start += promptBatch)
        llama_decode(ctx, llama_batch_get_one(prompt.data() + start, static_cast<int32_t>(std::min<std::size_t>(
                                                                          promptBatch, prompt.size() - start))));
    char piece[256];
    qint64 first = -1;
    qint64 last = -1;
    int pieces = 0;
    for (int i = 0; i < budget; ++i) {
        llama_token token = llama_sampler_sample(greedy, ctx, -1);
        if (llama_vocab_is_eog(vocab, token))
            break;
        llama_token_to_piece(vocab, token, piece, sizeof piece, 0, false);
        last = timer.nsecsElapsed();
        if (first < 0)
            first = last;
        ++pieces;
        if (i + 1 < budget && llama_decode(ctx, llama_batch_get_one(&token, 1)) != 0)
            break;
    }
    run.promptSeconds = first / 1e9;
    run.generatedTokens = std::max(0, pieces - 1);
    run.generationSeconds = (last - first) / 1e9;
    llama_sampler_free(greedy);
    llama_free(ctx);
    ggml_threadpool_free(pool);
    llama_model_free(model);
    return run;
}

// One repetition of one llama-bench test (after its own warm-up), in tokens
// per second: a prompt of `promptTokens` (pp) or `generatedTokens` generated
// after a cache `depth` tokens deep (tg @ d); 0 when it is not built or fails.
inline double llamaBenchTokensPerSecond(const QString& path, int promptTokens, int generatedTokens, int depth, int threads)
{
    const QString program = llamaBenchPath();
    if (!QFileInfo(program).isExecutable())
        return 0;
    QProcess process;
    process.start(program, {u"-m"_qs, path, u"-t"_qs, QString::number(threads), u"-p"_qs,
                            QString::number(promptTokens), u"-n"_qs, QString::number(generatedTokens), u"-d"_qs,
                            QString::number(depth), u"-b"_qs, QString::number(promptBatch), u"-ub"_qs,
                            QString::number(promptBatch), u"-r"_qs, u"1"_qs, u"-o"_qs, u"json"_qs});
    if (!process.waitForFinished(1'800'000) || process.exitCode() != 0) {
        std::fprintf(stderr, "llama-bench failed: %s\n", process.readAllStandardError().right(2000).constData());
        return 0;
    }
    double fastest = 0;
    for (const QJsonValue& test : QJsonDocument::fromJson(process.readAllStandardOutput()).array()) {
        for (const QJsonValue& sample : test.toObject().value(u"samples_ts"_qs).toArray())
            fastest = std::max(fastest, sample.toDouble());
    }
    return fastest;
}

// llama-bench on the same work as ours: the prompt from an empty cache, and
// the generated tokens after a cache as deep as the prompt, as ours come.
inline std::optional<Phases> llamaBenchRun(const QString& path, int promptTokens, int generatedTokens, int threads)
{
    const double prompt = llamaBenchTokensPerSecond(path, promptTokens, 0, 0, threads);
    const double generated = llamaBenchTokensPerSecond(path, 0, generatedTokens, promptTokens, threads);
    if (prompt <= 0 || generated <= 0)
        return std::nullopt;
    Phases best;
    best.promptTokens = promptTokens;
    best.promptSeconds = promptTokens / prompt;
    best.generatedTokens = generatedTokens;
    best.generationSeconds = generatedTokens / generated;
    return best;
}

} // namespace qm::bench
