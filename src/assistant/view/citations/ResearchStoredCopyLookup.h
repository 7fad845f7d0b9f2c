// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CitationStoredCopyLookup.h"

namespace qm {

// Asks for a research source's verified saved original, as the research
// store's `savedOriginalURL` does; answers on the main thread.
using SavedOriginalLookup =
    std::function<void(const QUuid& researchSourceID, std::function<void(std::optional<QString>)> done)>;

// The stored copy of a chat attachment: the saved original of the research
// source made from it (`researchSourceOf`, none for an attachment that became
// no source), as a local path (a file URL is turned into its path; any other
// address is no copy).
CitationStoredCopyLookup researchStoredCopyLookup(std::function<std::optional<QUuid>(const QUuid&)> researchSourceOf,
                                                  SavedOriginalLookup savedOriginal);

} // namespace qm
