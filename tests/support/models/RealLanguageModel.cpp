// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/models/RealLanguageModel.h"

#include "llm/BuiltinModel.h"
#include "models/LanguageModelPacks.h"
#include "support/models/ConversionLock.h"
#include "support/models/LlamaGgufConversion.h"
#include "support/models/RealModelPins.h"

#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <cstdio>
#include <ostream>

namespace qm::test {
namespace {

// What one model's conversion reads, as published files, and where its
// results are kept.
struct PublishedModel {
    std::vector<RealModelFile> weights;
    RealModelFile index; // empty repository when the weights are one file
    RealModelFile config;
    RealModelFile tokenizer;
    RealModelFile tokenizerConfig;
    RealModelFile chatTemplate; // empty repository when tokenizer_config.json carries it
};

PublishedModel published(const pins::SmolLm2Files& files)
{
    return {{files.weights}, {}, files.config, files.tokenizer, files.tokenizerConfig, {}};
}

PublishedModel published(const pins::ShardedModelFiles& files)
{
    return {files.shards, files.index, files.config, files.tokenizer, files.tokenizerConfig, files.chatTemplate};
}

// Fetches one published file; the first that cannot be had says why.
bool fetchInto(const RealModelFile& file, QString& path, RealModelFetch& refusal)
{
    if (file.repository.isEmpty())
        return true;
    RealModelFetch fetched = RealModelCache::fetch(file);
    if (!fetched) {
        refusal = fetched;
        return false;
    }
    path = *fetched.path;
    return true;
}

std::optional<LlamaGgufConversion::Sources> fetchSources(const PublishedModel& model, RealModelFetch& refusal)
{
    LlamaGgufConversion::Sources sources;
    for (const RealModelFile& shard : model.weights) {
        QString path;
        if (!fetchInto(shard, path, refusal))
            return std::nullopt;
        sources.weights.append(path);
    }
    if (!fetchInto(model.index, sources.weightIndex, refusal) || !fetchInto(model.config, sources.config, refusal)
        || !fetchInto(model.tokenizer, sources.tokenizer, refusal)
        || !fetchInto(model.tokenizerConfig, sources.tokenizerConfig, refusal)
        || !fetchInto(model.chatTemplate, sources.chatTemplate, refusal))
        return std::nullopt;
    return sources;
}

RealModelFetch converted(const PublishedModel& model, bool quantized)
{
    RealModelFetch refusal;
    const std::optional<LlamaGgufConversion::Sources> sources = fetchSources(model, refusal);
    if (!sources)
        return refusal;
    const RealModelFile& first = model.weights.front();
    const QString folder = realModelCacheFolder() + u"/converted/"_qs + QString(first.repository).replace(u'/', u'-')
                           + u'-' + first.revision;
    const QString halves = folder + u"/model-f16.gguf"_qs;
    const QString output = quantized ? folder + u"/model-q4_k_m.gguf"_qs : halves;
    QDir().mkpath(folder);
    const ConversionLock lock(output);
    if (lock.ready())
        return *lock.ready();
    if (!QFileInfo::exists(halves)) {
        std::fprintf(stderr, "converting %s into %s\n", qPrintable(first.repository), qPrintable(halves));
        if (const QString error = LlamaGgufConversion::write(*sources, halves); !error.isEmpty())
            return {std::nullopt, u"the conversion of "_qs + first.repository + u" failed: "_qs + error, true};
    }
    if (quantized) {
        std::fprintf(stderr, "quantizing %s into %s\n", qPrintable(halves), qPrintable(output));
        if (const QString error = LlamaGgufConversion::quantize(halves, output); !error.isEmpty())
            return {std::nullopt, error, true};
        QFile::remove(halves); // only the quantized file is used from here on
    }
    return {output, {}, false};
}

QString describedConversion(const RealModelFile& weights, bool quantized)
{
    return weights.repository + u" at "_qs + weights.revision.left(12)
           + (quantized ? u", converted to GGUF and quantized to Q4_K_M"_qs : u", converted to GGUF in half precision"_qs);
}

// The application's smallest pinned language model, as its pack names it.
RealModelFile pinnedSmallestPack()
{
    const LanguageModelPack& pack = *BuiltinModels::pack(BuiltinModel::gemma4E2B4Bit);
    return {pack.repository, pack.revision, pack.fileName, qint64(pack.byteCount), pack.sha256, {}};
}

// One test at a time runs the instruction model; the others wait their turn.
// The kernel lets a crashed holder's lock go with its process.
std::shared_ptr<FileLock> instructionModelTurn()
{
    QDir().mkpath(realModelCacheFolder());
    auto lock = std::make_shared<FileLock>(realModelCacheFolder() + u"/instruction-model-in-use.flock"_qs);
    std::fprintf(stderr, "waiting for the instruction model's turn\n");
    if (lock->tryLock(std::chrono::minutes(35)) != FileLock::Result::taken)
        return nullptr;
    return lock;
}

// A sharded instruction model converted and quantized.
RealLanguageModel convertedInstructionModel(const pins::ShardedModelFiles& files)
{
    return {converted(published(files), true), describedConversion(files.shards.front(), true), {}};
}

// The application's smallest pinned model when the hub serves it, else
// SmolLM3-3B converted.
RealLanguageModel firstInstructionModel()
{
    const RealModelFile pack = pinnedSmallestPack();
    if (RealModelFetch served = RealModelCache::fetch(pack); served || served.failed)
        return {served, pack.label() + u" at "_qs + pack.revision.left(12), {}};
    return convertedInstructionModel(pins::smolLm3());
}

} // namespace

RealLanguageModel realLanguageModel(RealLanguageModelSize size)
{
    if (size == RealLanguageModelSize::instruction || size == RealLanguageModelSize::secondInstruction) {
        // The file is had (downloaded, or converted a tensor at a time from
        // the mapped shards under its own lock) before the turn is taken:
        // making it loads no model to run, and a test whose model is not made
        // yet need not wait behind the tests that run another.
        RealLanguageModel model = size == RealLanguageModelSize::secondInstruction
                                      ? convertedInstructionModel(pins::granite33())
                                      : firstInstructionModel();
        if (!model.fetch)
            return model;
        model.turn = instructionModelTurn();
        if (!model.turn)
            return {{std::nullopt, u"another test held the instruction model for 35 minutes"_qs, true}, {}, {}};
        return model;
    }
    const bool large = size == RealLanguageModelSize::large;
    const pins::SmolLm2Files files = large ? pins::smolLm2Large() : pins::smolLm2Small();
    return {converted(published(files), large), describedConversion(files.weights, large), {}};
}

std::string RealLanguageModelCaseName::caseName(RealLanguageModelSize size)
{
    // In the order of RealLanguageModelSize.
    static const char* const names[] = {"small", "large", "instruction", "secondInstruction"};
    return names[static_cast<std::size_t>(size)];
}

void PrintTo(RealLanguageModelSize size, std::ostream* out)
{
    *out << RealLanguageModelCaseName::caseName(size);
}

} // namespace qm::test
