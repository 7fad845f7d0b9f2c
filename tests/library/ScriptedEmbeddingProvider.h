// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/EmbeddingProvider.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <functional>
#include <mutex>

namespace qm::test {

// Embeddings from a script: a fixed vector per text for every language with a
// model, and a count of the texts asked for.
class ScriptedEmbeddingProvider final : public EmbeddingProvider {
public:
    QSet<QString> languages{QStringLiteral("en")};
    std::optional<QString> dominant;
    QHash<QString, std::vector<double>> vectors;
    std::function<void(const QString&)> onVector; // called for every request
    QHash<QString, MeaningThresholds> thresholds;   // per language; the defaults elsewhere
    QHash<QString, QString> vectorSpaces;           // per language; the language elsewhere
    // The vector of a text the script does not name; none when unset.
    std::function<std::optional<std::vector<double>>(const QString&)> compute;

    // A unit vector whose cosine with {1, 0} is `similarity`.
    static std::vector<double> withSimilarity(double similarity)
    {
        return {similarity, std::sqrt(1 - similarity * similarity)};
    }

    std::optional<QString> dominantLanguage(const QString&) const override { return dominant; }
    bool hasModel(const QString& language) const override { return languages.contains(language); }
    std::optional<std::vector<double>> vector(const QString& language, const QString& text) const override
    {
        {
            const std::lock_guard guard(m_mutex);
            ++m_calls[text];
        }
        if (onVector)
            onVector(text);
        if (!languages.contains(language))
            return std::nullopt;
        if (!vectors.contains(text))
            return compute ? compute(text) : std::nullopt;
        return vectors.value(text);
    }
    MeaningThresholds meaningThresholds(const QString& language) const override
    {
        return thresholds.value(language, MeaningThresholds{});
    }
    QString vectorSpace(const QString& language) const override { return vectorSpaces.value(language, language); }
    int calls(const QString& text) const
    {
        const std::lock_guard guard(m_mutex);
        return m_calls.value(text);
    }
    int totalCalls() const
    {
        const std::lock_guard guard(m_mutex);
        int total = 0;
        for (const int count : m_calls)
            total += count;
        return total;
    }

private:
    mutable std::mutex m_mutex;
    mutable QHash<QString, int> m_calls;
};

} // namespace qm::test
