// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/EmbeddingProvider.h"

namespace qm {

// This platform ships no sentence-embedding models: nothing is recognised or
// embedded, so searches rank by words alone.
class NoEmbeddingProvider final : public EmbeddingProvider {
public:
    std::optional<QString> dominantLanguage(const QString&) const override { return std::nullopt; }
    bool hasModel(const QString&) const override { return false; }
    std::optional<std::vector<double>> vector(const QString&, const QString&) const override { return std::nullopt; }
};

} // namespace qm
