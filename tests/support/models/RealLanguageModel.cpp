// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/models/RealLanguageModel.h"

#include "support/models/LlamaGgufConversion.h"
#include "support/models/RealModelPins.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <chrono>
#include <cstdio>

namespace qm::test {
namespace {

// Fetches every published file; the first that cannot be had says why.
std::optional<LlamaGgufConversion::Sources> fetchSources(const pins::SmolLm2Files& files, RealModelFetch& refusal)
{
    QStringList paths;
    for (const RealModelFile& file : {files.weights, files.config, files.tokenizer, files.tokenizerConfig}) {
        RealModelFetch fetched = RealModelCache::fetch(file);
        if (!fetched) {
            refusal = fetched;
            return std::nullopt;
        }
        paths.append(*fetched.path);
    }
    return LlamaGgufConversion::Sources{paths.at(0), paths.at(1), paths.at(2), paths.at(3)};
}

RealModelFetch converted(const pins::SmolLm2Files& files, bool quantized)
{
    RealModelFetch refusal;
    const std::optional<LlamaGgufConversion::Sources> sources = fetchSources(files, refusal);
    if (!sources)
        return refusal;
    const QString folder = realModelCacheFolder() + u"/converted/"_qs + QString(files.weights.repository).replace(u'/', u'-')
                           + u'-' + files.weights.revision;
    const QString halves = folder + u"/model-f16.gguf"_qs;
    const QString output = quantized ? folder + u"/model-q4_k_m.gguf"_qs : halves;
    QDir().mkpath(folder);
    QLockFile lock(output + u".lock"_qs);
    lock.setStaleLockTime(0);
    if (!lock.tryLock(int(std::chrono::milliseconds(std::chrono::minutes(30)).count())))
        return {std::nullopt, u"another run holds "_qs + output + u".lock"_qs, true};
    // Each step moves its file into place only when whole, so a file there is complete.
    if (QFileInfo::exists(output))
        return {output, {}, false};
    if (!QFileInfo::exists(halves)) {
        std::fprintf(stderr, "converting %s into %s\n", qPrintable(files.weights.repository), qPrintable(halves));
        if (const QString error = LlamaGgufConversion::write(*sources, halves); !error.isEmpty())
            return {std::nullopt, u"the conversion of "_qs + files.weights.repository + u" failed: "_qs + error, true};
    }
    if (quantized) {
        std::fprintf(stderr, "quantizing %s into %s\n", qPrintable(halves), qPrintable(output));
        if (const QString error = LlamaGgufConversion::quantize(halves, output); !error.isEmpty())
            return {std::nullopt, error, true};
        QFile::remove(halves); // only the quantized file is used from here on
    }
    return {output, {}, false};
}

} // namespace

RealLanguageModel realLanguageModel(RealLanguageModelSize size)
{
    const bool large = size == RealLanguageModelSize::large;
    const pins::SmolLm2Files files = large ? pins::smolLm2Large() : pins::smolLm2Small();
    return {converted(files, large), files.weights.repository + u" at "_qs + files.weights.revision.left(12)
                                         + (large ? u", converted to GGUF and quantized to Q4_K_M"_qs
                                                  : u", converted to GGUF in half precision"_qs)};
}

} // namespace qm::test
