// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SharedTextVectors.h"
#include "platform/EmbeddingProvider.h"

#include <atomic>
#include <memory>

namespace qm::test {

// An embedding provider that gives the vectors of texts the same model has
// embedded ahead (SharedTextVectors) and asks the provider it wraps for all
// else: the language recogniser, which models serve, their thresholds and
// vector spaces, and the vector of any text the table lacks. The table holds
// one vector space; a language served in another is asked of the wrapped
// provider whole.
class KeptVectorsProvider final : public EmbeddingProvider {
public:
    KeptVectorsProvider(std::shared_ptr<const EmbeddingProvider> wrapped, QString vectorSpace,
                        SharedTextVectors::Vectors vectors)
        : m_wrapped(std::move(wrapped)), m_vectorSpace(std::move(vectorSpace)), m_vectors(std::move(vectors))
    {
    }

    std::optional<QString> dominantLanguage(const QString& text) const override
    {
        return m_wrapped->dominantLanguage(text);
    }
    bool hasModel(const QString& language) const override { return m_wrapped->hasModel(language); }
    std::optional<std::vector<double>> vector(const QString& language, const QString& text) const override
    {
        if (const auto kept = m_vectors.constFind(text);
            kept != m_vectors.cend() && m_wrapped->vectorSpace(language) == m_vectorSpace)
            return *kept;
        ++m_embeddedHere;
        return m_wrapped->vector(language, text);
    }
    MeaningThresholds meaningThresholds(const QString& language) const override
    {
        return m_wrapped->meaningThresholds(language);
    }
    QString vectorSpace(const QString& language) const override { return m_wrapped->vectorSpace(language); }

    // How many vectors the wrapped provider was asked for.
    int embeddedHere() const { return m_embeddedHere.load(); }

private:
    std::shared_ptr<const EmbeddingProvider> m_wrapped;
    QString m_vectorSpace;
    SharedTextVectors::Vectors m_vectors;
    mutable std::atomic<int> m_embeddedHere = 0;
};

} // namespace qm::test
