// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/engine/PieceRequest.h"

#include <stop_token>

namespace qm::TranslationEngine {

// One passage with its recoveries: a transient failure is sent again after
// 2 s and 4 s (three requests at most); a reply cut by the output limit has
// its passage split in two and each half translated with the other's
// context, recursively while `depth` is at most 5.
QString translatePiece(const PieceRequest& request, int depth, std::stop_token token);

inline constexpr int maximumRequestsPerPiece = 3;
inline constexpr int deepestSplittingDepth = 5;

} // namespace qm::TranslationEngine
