// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/system/PocketsphinxWord.h"
#include "speech/system/SystemSpeechResult.h"

#include <optional>
#include <vector>

namespace qm {

// Turns pocketsphinx's word segmentation into finished results: fillers are
// dropped, variant markers removed, and a pause of at least 0.3 s between two
// spoken words ends a result. Every result after the first starts with a
// space, so appending the results' texts gives words separated by single spaces.
class PocketsphinxResultSplitter {
public:
    static constexpr int framesPerSecond = 100;
    static constexpr int pauseFrames = 30;

    static std::vector<SystemSpeechResult> split(const std::vector<PocketsphinxWord>& words);

    // The spoken word of a dictionary entry: none for fillers ("<s>", "<sil>",
    // "[NOISE]", "++garbage++"), the entry without its "(n)" variant marker
    // otherwise.
    static std::optional<QString> spokenWord(const QString& entry);
};

} // namespace qm
