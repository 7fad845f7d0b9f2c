// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SentenceEmbeddingSetup.h"

#include <atomic>

namespace qm::test {

// Sentence-embedding packs whose state and install outcome a test sets; it
// counts the installs. An install without a failure installs the packs.
struct FakeSentenceEmbeddingSetup final : SentenceEmbeddingSetup {
    std::atomic<bool> released{true};
    std::atomic<bool> installed{false};
    std::atomic<int> installs{0};
    QString failure; // set before an install runs

    Pack pack() override { return {released, installed, installed ? 0 : 90'619'114}; }
    QString install() override
    {
        ++installs;
        if (failure.isEmpty())
            installed = true;
        return failure;
    }
};

} // namespace qm::test
