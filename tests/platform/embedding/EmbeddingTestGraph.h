// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace qm::test {

// A tiny sentence encoder whose outputs are known exactly: each token's
// output row is its row of a fixed table plus the row of its token type, over
// the vocabulary below. Pooling its output by hand gives the expected vector.
// It takes any number of rows; padding rows gives padded positions rows too,
// which only the attention mask keeps out of a row's mean.
struct EmbeddingTestGraph {
    static constexpr int width = 3;
    // [PAD] [UNK] [CLS] [SEP] sun moon
    static const char vocabulary[];
    static const std::vector<float> tokenRows;     // 6 x width
    static const std::vector<float> tokenTypeRows; // 2 x width

    // The graph; without `tokenTypes` it declares no token_type_ids input.
    static QByteArray graph(bool tokenTypes = true);
    // The graph with token types, declaring a batch of exactly one row.
    static QByteArray graphOfOneRow();
    // A graph whose input_ids are floats, which no BERT encoder declares.
    static QByteArray graphWithFloatTokens();

    // The unit-length mean of these tokens' rows, each with token type 0
    // added when `tokenTypes`.
    static std::vector<double> expected(const std::vector<int>& ids, bool tokenTypes = true);
};

} // namespace qm::test
