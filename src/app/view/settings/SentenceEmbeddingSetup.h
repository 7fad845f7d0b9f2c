// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

namespace qm {

// Search by meaning as the models pane sees it: whether the manifest releases
// the sentence-embedding packs, whether they are installed, what an install
// fetches, and the install. Every call may block (files, hashing, network),
// so it runs off the main thread.
class SentenceEmbeddingSetup {
public:
    struct Pack {
        bool released = false;
        bool installed = false;
        std::int64_t downloadBytes = 0;
        bool multilingual = false; // the model serves more than English
    };

    virtual ~SentenceEmbeddingSetup() = default;
    virtual Pack pack() = 0;
    // Downloads and installs the packs; empty on success, else the failure
    // as the user reads it.
    virtual QString install() = 0;
};

} // namespace qm
