// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace qm {

// Turns a text into the token ids a sentence encoder takes, framed by the
// model's start and end tokens and cut at a token limit. A text that gives no
// token of its own comes back as the frame alone (two ids).
class SentenceTokenizer {
public:
    // How a model's vocabulary file is read: a word-piece list (BERT) or a
    // SentencePiece model with XLM-R's ids.
    enum class Kind { wordPiece, sentencePiece };

    virtual ~SentenceTokenizer() = default;

    // At most `maximumTokens` ids, the frame included; below 2 counts as 2.
    virtual std::vector<std::int64_t> encode(const QString& text, int maximumTokens) const = 0;
};

} // namespace qm
