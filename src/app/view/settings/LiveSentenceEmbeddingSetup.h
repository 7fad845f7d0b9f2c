// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SentenceEmbeddingSetup.h"

namespace qm {

class SentenceEmbeddingPacks;

// The models pane's search by meaning over the library's sentence-embedding packs.
class LiveSentenceEmbeddingSetup final : public SentenceEmbeddingSetup {
public:
    explicit LiveSentenceEmbeddingSetup(SentenceEmbeddingPacks& packs) : m_packs(packs) {}

    Pack pack() override;
    QString install() override;

private:
    SentenceEmbeddingPacks& m_packs;
};

} // namespace qm
