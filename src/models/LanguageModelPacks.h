// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

namespace qm {

// One pinned language model in GGUF form: a model-hub repository at one
// revision, its one required file with the published size and digest, and
// the physical memory below which it is not admitted. The language-model
// engine and the model setup read the same rows; the bundled regional
// manifest lists the same packs.
struct LanguageModelPack {
    QString packId;
    QString displayName;
    QString repository;
    QString revision;
    QString fileName;
    quint64 byteCount = 0;
    QString sha256;
    quint64 minimumMemoryBytes = 0;
    // The stored id of the current built-in model this pack runs.
    QString modelID;
};

class LanguageModelPacks {
public:
    static const std::vector<LanguageModelPack>& all();
    // The row of a pack id, or none.
    static const LanguageModelPack* byId(const QString& packId);
    // The row that runs a current built-in model id exactly as stored, or
    // none (retired ids are resolved by the engine first).
    static const LanguageModelPack* forModel(const QString& modelID);
};

} // namespace qm
