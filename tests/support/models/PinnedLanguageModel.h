// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/BuiltinModel.h"
#include "llm/LlamaCppRuntime.h"
#include "llm/MLXEngine.h"
#include "models/LanguageModelPacks.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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

// What a real engine needs to run llama.cpp over the checked file at `path`:
// that file stands for its own pack only.
inline MLXEngineDependencies realEngineOver(const QString& path)
{
    MLXEngineDependencies deps;
    deps.runtime = std::make_shared<LlamaCppRuntime>();
    deps.installedFile = [path, name = QFileInfo(path).fileName()](const LanguageModelPack& asked) {
        return asked.fileName == name ? std::optional<QString>(path) : std::nullopt;
    };
    return deps;
}

} // namespace qm::test
