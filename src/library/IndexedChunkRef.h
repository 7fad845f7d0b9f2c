// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct IndexedChunk;
struct IndexedDocument;

// One passage of one call's chunk list: the document it was cut from and the
// passage itself. Valid while the document is held.
struct IndexedChunkRef {
    const IndexedDocument* document = nullptr;
    const IndexedChunk* chunk = nullptr;
};

} // namespace qm
