// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace qm {

// One sentence-embedding model the application offers, as its description
// ("sentence-embedding-models.json" in the application resources) gives it:
// the model hub snapshot whose released pack holds it, the graph and
// vocabulary files inside the pack, the languages it serves and its token
// limit. The pins of its files are the regional manifest's, not these.
struct SentenceEmbeddingModel {
    static constexpr const char* resourceName = "sentence-embedding-models";

    QString repository;
    QString revision;
    QString model;      // path of the ONNX graph inside the pack
    QString vocabulary; // path of the word-piece vocabulary inside the pack
    QStringList languages;
    int maximumTokens = 256;

    // The files the model's pack must hold.
    QSet<QString> requiredFiles() const { return {model, vocabulary}; }

    // The entries of a description's "models" list; an entry missing a field,
    // or naming no language, is left out.
    static std::vector<SentenceEmbeddingModel> listFromJson(const QJsonObject& description);
    // The models of the description in the application resources, read once.
    static const std::vector<SentenceEmbeddingModel>& bundled();

    bool operator==(const SentenceEmbeddingModel&) const = default;
};

} // namespace qm
