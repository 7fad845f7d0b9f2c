// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/AssistantRAGDocument.h"
#include "library/IndexedDocument.h"
#include "library/LocatedChunk.h"
#include "library/SearchVocabulary.h"

#include <QByteArray>
#include <QString>

namespace qm {

// Cuts documents into retrieval passages and counts their tokens.
namespace documentIndexing {

// Passage windows and overlap used for retrieval, in characters.
inline constexpr qsizetype passageCharacters = 2200;
inline constexpr qsizetype passageOverlap = 240;

// The stable "chk" id of a passage of the document whose source id is
// `sourceId`: it covers the passage's place and text.
QString chunkIdentifier(const QString& sourceId, const LocatedChunk& located);

// The digest that tells whether a document's text changed since it was indexed.
QByteArray textDigest(const QString& text);

// Whether index() works out each passage's significant terms, which the
// passage selection reads; the library index keeps only the counts, and
// working them out is a good part of the cost of cutting a text.
enum class SignificantTerms { workedOut, skipped };

// The document's passages, each with its stable "chk" id, character count and
// token counts. Pure apart from numbering new tokens in `vocabulary`.
IndexedDocument index(const AssistantRAGDocument& document, QByteArray digest, SearchVocabulary& vocabulary,
                      SignificantTerms significant = SignificantTerms::workedOut);

} // namespace documentIndexing
} // namespace qm
