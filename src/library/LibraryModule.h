// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class HistoryStore;
class SemanticSearch;

// The library's long-lived objects, as the areas above it receive them: the
// transcript store and the search by meaning over it.
struct LibraryModule {
    HistoryStore& history;
    SemanticSearch& search;
};

} // namespace qm
