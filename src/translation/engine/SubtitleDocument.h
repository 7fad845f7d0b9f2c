// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/engine/Cue.h"

#include <optional>
#include <utility>
#include <vector>

namespace qm::TranslationEngine {

// A parsed SRT or WebVTT document: the header, the cues and the blocks that
// are not cues, each at the number of cues read before it.
struct SubtitleDocument {
    bool isWebVTT = false;
    std::optional<QString> header;
    std::vector<Cue> cues;
    std::vector<std::pair<int, QString>> keptBlocks;
};

} // namespace qm::TranslationEngine
