// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/embedding/SentenceTokenizer.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace qm {

// The uncased BERT tokeniser of sentence-embedding models: control characters
// dropped, text split at white space, every CJK ideograph and punctuation mark
// its own word, words lower-cased with their accents stripped, then each word
// cut greedily into the longest pieces of the vocabulary ("##" marks a piece
// that continues a word; a word that cannot be cut, or of more than 100
// characters, is the unknown token). The sequence is framed by [CLS] and [SEP].
//
// A text gives at most `maximumTokens` ids, the frame included; the text is
// read only as far as that needs, so a text of any length costs memory for the
// kept tokens alone.
class WordPieceTokenizer final : public SentenceTokenizer {
public:
    static constexpr int maximumWordCharacters = 100;

    // A vocabulary file: one token per line, its id the line's position from 0.
    // None when the file lacks one of [CLS], [SEP] and [UNK].
    static std::optional<WordPieceTokenizer> fromVocabulary(const QByteArray& vocabulary);

    // The ids of `text`, [CLS] first and [SEP] last; `maximumTokens` below 2
    // counts as 2.
    std::vector<std::int64_t> encode(const QString& text, int maximumTokens) const override;

    std::int64_t classId() const { return m_classId; }
    std::int64_t separatorId() const { return m_separatorId; }
    std::int64_t unknownId() const { return m_unknownId; }

private:
    WordPieceTokenizer() = default;
    // Appends the pieces of one normalised word, stopping at `limit` ids.
    void appendPieces(const std::u32string& word, std::vector<std::int64_t>& ids, std::size_t limit) const;
    std::optional<std::int64_t> idOf(const std::string& piece) const;

    std::unordered_map<std::string, std::int64_t> m_ids;
    std::int64_t m_classId = 0;
    std::int64_t m_separatorId = 0;
    std::int64_t m_unknownId = 0;
};

} // namespace qm
