// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/jobs/TranslationResumeStoreCompletedChunk.h"
#include "translation/jobs/TranslationResumeStoreCompletedOutput.h"
#include "translation/jobs/TranslationResumeStoreConfiguration.h"

#include <QByteArray>
#include <QMap>

#include <optional>

namespace qm {

// The state of one output: "completion-manifest.json" in its state folder.
struct TranslationResumeStore::Manifest {
    static constexpr qint64 currentSchemaVersion = 1;
    static constexpr auto fileName = "completion-manifest.json";

    qint64 schemaVersion = currentSchemaVersion;
    Configuration configuration;
    QMap<QString, CompletedChunk> completedChunks;
    std::optional<CompletedOutput> completedOutput;

    QJsonObject toJson() const;
    // Throws json::JsonError when a required member is missing or mistyped.
    // With `skippedChunks`, a chunk record that does not decode is left out
    // and counted there instead: the other chunks stay reusable.
    static Manifest fromJson(const QJsonObject& object, int* skippedChunks = nullptr);
    // Pretty-printed, keys sorted, "/" written as "\/".
    QByteArray encoded() const;
};

} // namespace qm
