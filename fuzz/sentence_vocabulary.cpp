// SPDX-License-Identifier: GPL-3.0-or-later
// A sentence-encoder pack's vocabulary, read as the encoder reads it when it
// loads the pack: a WordPiece "vocab.txt" (first byte even) or a serialised
// SentencePiece model (odd), then used on a few texts.

#include "platform/embedding/SentencePieceTokenizer.h"
#include "platform/embedding/WordPieceTokenizer.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray vocabulary(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QStringList texts{QStringLiteral("Hello, world! The quick brown fox."), QStringLiteral("Привет, мир — ¿qué tal?"),
                            QString::fromUtf8(vocabulary.left(256))};
    if (data[0] % 2 == 0) {
        if (const auto tokenizer = qm::WordPieceTokenizer::fromVocabulary(vocabulary)) {
            for (const QString& text : texts)
                tokenizer->encode(text, 64);
        }
    } else if (const auto tokenizer = qm::SentencePieceTokenizer::fromModel(vocabulary)) {
        for (const QString& text : texts)
            tokenizer->encode(text, 64);
    }
    return 0;
}
