// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <cstdint>

namespace qm {

// What greedy decoding needs of a loaded model: its token table (index = id),
// the id of the CTC blank (which need not be in the table) and how its tokens
// form words.
struct CTCVocabulary {
    enum class Style {
        // Word pieces; a piece that begins with "▁" opens a word (Russian v3).
        wordPieces,
        // Single characters, with a space token between words (multilingual).
        characters,
    };

    QStringList tokens;
    std::int64_t blankID = 0;
    Style style = Style::characters;
};

} // namespace qm
