// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/MeaningThresholds.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qm {

// Sentence embeddings and the language recogniser behind them. Languages are
// codes such as "en" or "ru". Implementations are called from worker threads,
// possibly from several at once.
class EmbeddingProvider {
public:
    virtual ~EmbeddingProvider() = default;

    // The language the text is mostly written in, when one is recognised.
    virtual std::optional<QString> dominantLanguage(const QString& text) const = 0;
    // Whether a sentence-embedding model exists for the language.
    virtual bool hasModel(const QString& language) const = 0;
    // The embedding of `text` under the language's model; none when there is no
    // model or it gives no vector for this text.
    virtual std::optional<std::vector<double>> vector(const QString& language, const QString& text) const = 0;
    // The cosines from which the language's model counts a passage as
    // matching by meaning alone.
    virtual MeaningThresholds meaningThresholds(const QString& language) const
    {
        static_cast<void>(language);
        return {};
    }
    // The name under which the language's vectors are kept: the language for
    // a provider with one model per language; the model's own name where one
    // model serves several languages (its vector of a text is the same in
    // each, so it is kept once) or another model may serve the language
    // (vectors of two models are never compared with each other).
    virtual QString vectorSpace(const QString& language) const { return language; }
    // The embeddings of several texts, in their order. A model that can take
    // them in one run does so, which is several times faster for the
    // library's passages; by default they are embedded one at a time.
    virtual std::vector<std::optional<std::vector<double>>> vectors(const QString& language,
                                                                    const QStringList& texts) const
    {
        std::vector<std::optional<std::vector<double>>> embedded;
        embedded.reserve(std::size_t(texts.size()));
        for (const QString& text : texts)
            embedded.push_back(vector(language, text));
        return embedded;
    }
};

} // namespace qm
