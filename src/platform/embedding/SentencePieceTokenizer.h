// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/embedding/SentenceTokenizer.h"

#include <QByteArray>

#include <memory>
#include <optional>

namespace sentencepiece {
class SentencePieceProcessor;
}

namespace qm {

// The tokeniser of XLM-R's vocabulary, which the multilingual sentence
// encoders share: the SentencePiece model cuts the text (its own
// normalisation included), and each piece's id is shifted by one to the ids
// the encoder was trained on, where <s> is 0, <pad> 1, </s> 2 and <unk> 3 (the
// SentencePiece model's own unknown piece, 0, becomes 3). The sequence is
// framed by <s> and </s>.
//
// Only the text's beginning is read: at most `charactersPerToken` characters
// for each token kept, far more than any piece covers, so a text of any length
// costs bounded time and memory.
class SentencePieceTokenizer final : public SentenceTokenizer {
public:
    static constexpr std::int64_t startId = 0;
    static constexpr std::int64_t endId = 2;
    static constexpr std::int64_t unknownId = 3;
    static constexpr int charactersPerToken = 32;

    // A serialised SentencePiece model; none when it cannot be read as one.
    static std::unique_ptr<SentencePieceTokenizer> fromModel(const QByteArray& model);
    ~SentencePieceTokenizer() override;

    std::vector<std::int64_t> encode(const QString& text, int maximumTokens) const override;

private:
    explicit SentencePieceTokenizer(std::unique_ptr<sentencepiece::SentencePieceProcessor> processor);

    std::unique_ptr<sentencepiece::SentencePieceProcessor> m_processor;
};

} // namespace qm
