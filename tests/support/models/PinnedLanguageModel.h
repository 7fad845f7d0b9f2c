// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/BuiltinModel.h"
#include "llm/LlamaCppRuntime.h"
#include "llm/MLXEngine.h"
#include "platform/PhysicalCores.h"
#include "models/LanguageModelPacks.h"
#include "support/EngineThreads.h"
#include "support/models/GreedyRuntime.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace qm::test {

// Whether the file at `path` is the pack's pinned file (its size and digest).
inline bool matchesItsPin(const QString& path, const LanguageModelPack& pack)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || quint64(file.size()) != pack.byteCount)
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return false;
    return QString::fromLatin1(hash.result().toHex()) == pack.sha256;
}

// The first current model whose pinned file lies in `folder`, checked, with its path.
inline std::optional<std::pair<BuiltinModel, QString>> pinnedModelIn(const QDir& folder)
{
    for (const BuiltinModel model : BuiltinModels::allCases()) {
        const LanguageModelPack* pack = BuiltinModels::pack(model);
        if (!pack)
            continue;
        const QString path = folder.filePath(pack->fileName);
        if (QFile::exists(path) && matchesItsPin(path, *pack))
            return std::pair(model, path);
    }
    return std::nullopt;
}

// What a real engine needs to run llama.cpp over the checked file at `path`,
// decoding greedily: that file stands for its own pack only.
inline MLXEngineDependencies realEngineOver(const QString& path)
{
    MLXEngineDependencies deps;
    deps.runtime = std::make_shared<GreedyRuntime>(std::make_shared<LlamaCppRuntime>());
    deps.installedFile = [path, name = QFileInfo(path).fileName()](const LanguageModelPack& asked) {
        return asked.fileName == name ? std::optional<QString>(path) : std::nullopt;
    };
    return deps;
}

// The threads a real-model test gives llama.cpp: the test's engine threads
// (two, as every engine of the real-model stage, which runs half as many test
// programs side by side as the machine has cores), at most one a core. llama.cpp's threads wait for each other at every step, so
// more threads than there are free cores slow every one of them down.
inline int realModelThreads()
{
    return std::min(engineThreads(), physicalCoreCount());
}

// What a real engine needs to run llama.cpp over a real model that is none of
// the pinned files: the hub serves none of them here, so the nearest model it
// does serve stands in for every pack the engine asks for. It decodes
// greedily, so every run gives the same answers. `contextTokens` keeps the
// key-value cache small where a test's prompts are short: a 3B model's at the
// full context alone takes some 2.4 GB. `unboundedReplyTokens` ends a reply
// whose caller sets no bound after that many tokens (see GreedyRuntime).
inline MLXEngineDependencies realEngineStandingInFor(const QString& path,
                                                     int contextTokens = LlamaCppRuntime::maximumContextTokens,
                                                     std::optional<int> unboundedReplyTokens = {})
{
    MLXEngineDependencies deps;
    deps.runtime = std::make_shared<GreedyRuntime>(
        std::make_shared<LlamaCppRuntime>(realModelThreads(), contextTokens), unboundedReplyTokens);
    deps.installedFile = [path](const LanguageModelPack&) { return std::optional<QString>(path); };
    return deps;
}

} // namespace qm::test
