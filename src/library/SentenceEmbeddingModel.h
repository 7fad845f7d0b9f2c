// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/MeaningThresholds.h"
#include "platform/embedding/SentenceTokenizer.h"

#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace qm {

// One sentence-embedding model the application offers, as its description
// ("sentence-embedding-models.json" in the application resources) gives it:
// the model hub snapshot whose released pack holds it, the graph and
// vocabulary files inside the pack, the languages it serves, its token limit
// and the cosines from which its similarities count as a match by meaning
// alone. The pins of its files are the regional manifest's, not these.
//
// A model published as weights alone names its weights and their
// description ("weights", "configuration") and no graph: the encoder builds
// its graph from them in memory when it loads.
struct SentenceEmbeddingModel {
    static constexpr const char* resourceName = "sentence-embedding-models";

    QString repository;
    QString revision;
    QString model;      // path of the ONNX graph inside the pack; empty with weights
    QString vocabulary; // path of the vocabulary inside the pack
    SentenceTokenizer::Kind vocabularyKind = SentenceTokenizer::Kind::wordPiece;
    QString weights;       // path of the safetensors weights, or empty
    QString configuration; // path of their config.json, with weights
    QStringList languages;
    int maximumTokens = 256;
    MeaningThresholds thresholds;

    bool buildsGraph() const { return !weights.isEmpty(); }
    // The files the model's pack must hold.
    QSet<QString> requiredFiles() const
    {
        return buildsGraph() ? QSet<QString>{weights, configuration, vocabulary} : QSet<QString>{model, vocabulary};
    }

    // The entries of a description's "models" list; an entry missing a field,
    // or naming no language, is left out.
    static std::vector<SentenceEmbeddingModel> listFromJson(const QJsonObject& description);
    // The models of the description in the application resources, read once.
    static const std::vector<SentenceEmbeddingModel>& bundled();
    // The model to offer a user whose texts are in `language`: of those that
    // serve it, the one serving the fewest languages (the first listed on a
    // tie), so an English reader gets the small English model and anyone else
    // the multilingual one. Empty when none serves the language.
    static std::vector<SentenceEmbeddingModel> offeredFor(const std::vector<SentenceEmbeddingModel>& models,
                                                          const QString& language);

    bool operator==(const SentenceEmbeddingModel&) const = default;
};

} // namespace qm
