// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class HistoryStore;
class SemanticSearch;
class SentenceEmbeddingPacks;

// The library's long-lived objects, as the areas above it receive them: the
// transcript store, the search by meaning over it, and the packs of the
// sentence-embedding models that search uses (none without the model area).
struct LibraryModule {
    HistoryStore& history;
    SemanticSearch& search;
    SentenceEmbeddingPacks* embeddingPacks = nullptr;
};

} // namespace qm
