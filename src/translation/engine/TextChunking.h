// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/engine/TextPiece.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace qm::TranslationEngine {

// Cuts a text at blank lines into paragraphs packed into pieces of at most
// `limit` characters; longer paragraphs at sentence ends, longer sentences at
// word boundaries (never inside a tag or a character entity). Each piece
// carries the separator that goes before its translation. A text of nothing
// but white space gives no pieces.
std::vector<TextPiece> splitIntoChunks(const QString& text, qsizetype limit);
// A text with no usable boundary cut into pieces of at most `limit`
// characters; the pieces joined give the text back.
QStringList cutOversizedPiece(const QString& text, qsizetype limit);
// A piece that hit the output limit cut in two (at boundaries where it can).
std::vector<TextPiece> splitInHalf(const QString& text);
// The first output, then every later one after its piece's separator.
QString reassembleChunks(const QStringList& outputs, const std::vector<TextPiece>& pieces);

} // namespace qm::TranslationEngine
