// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/parakeet/ParakeetModelBundle.h"
#include "speech/WordStamp.h"
#include "speech/parakeet/TdtToken.h"

#include <QByteArray>

#include <span>
#include <vector>

namespace qm {

// The ONNX packs' token table ("vocab.txt") and the words its pieces make.
class ParakeetTokenText {
public:
    ParakeetTokenText() = delete;

    // The piece that opens a word.
    static constexpr char16_t wordStart = u'\u2581';

    // "<piece> <id>" per line, the id after the last space; empty lines are
    // skipped. Throws ParakeetError 1 for a line without a non-negative id,
    // 2 for an id given twice, 3 for a table without lines.
    static ParakeetVocabulary parseVocabulary(const QByteArray& text);

    // The words the tokens spell: a piece that starts with the word-start
    // mark opens a new word, any other piece continues the current one. A
    // word runs from its first token's frame to the end of its last token's
    // duration (at least one frame), `offsetSeconds` added to both. Unknown
    // ids and pieces in angle brackets (control tokens) add nothing.
    static std::vector<WordStamp> words(std::span<const TdtToken> tokens, const ParakeetVocabulary& vocabulary,
                                           double secondsPerFrame, double offsetSeconds = 0);
};

} // namespace qm
