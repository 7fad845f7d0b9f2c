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
    std::atomic<bool> multilingual{false};
    QString failure; // set before an install runs

    Pack pack() override
    {
        const std::int64_t bytes = multilingual ? 1'117'271'062 : 90'619'114;
        return {released, installed, installed ? 0 : bytes, multilingual};
    }
    QString install() override
    {
        ++installs;
        if (failure.isEmpty())
            installed = true;
        return failure;
    }
};

} // namespace qm::test
