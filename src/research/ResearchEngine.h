// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchChunk.h"
#include "research/ResearchCountResult.h"
#include "research/ResearchDossier.h"
#include "research/ResearchEngineFailure.h"
#include "research/ResearchEvidence.h"
#include "research/ResearchSource.h"

#include <QRegularExpression>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace qm::ResearchEngine {

// The deterministic machinery around the language model: chunks with stable
// identifiers, the extraction prompt and the verification of its replies,
// exact counts and the Markdown report. Every operation is a pure function.

constexpr qsizetype coreLength = 3500;      // characters of a chunk's core
constexpr qsizetype boundaryWindow = 500;   // the end of a core searched for a break
constexpr qsizetype contextLength = 500;    // characters of context on each side
constexpr int chunkingVersion = 1;

// Chunking and identifiers.
std::vector<ResearchChunk> chunks(const ResearchSource& source);
// Where the chunks' cores lie, without their texts.
std::vector<std::pair<qint64, qint64>> chunkRanges(const QString& text);
QString chunkID(const ResearchSource& source, qint64 start, qint64 end);
QUuid evidenceID(const ResearchSource& source, qint64 start, qint64 length);
// Throws Failure::invalidChunk when the chunk no longer matches its source.
void validateChunk(const ResearchChunk& chunk, const ResearchSource& source);
std::vector<ResearchChunk> splitChunk(const ResearchChunk& chunk, const ResearchSource& source);

// Whether [start, end) maps onto the text at character boundaries.
bool mapsOntoCharacters(const QString& text, qint64 start, qint64 end);
// The last 500 characters of the text before `position`, the first 500 after.
QString contextBeforeOf(const QString& text, qint64 position);
QString contextAfterOf(const QString& text, qint64 position);

// Quotation extraction.
QString extractionInput(const QString& topic, const ResearchChunk& chunk);
struct Candidate {
    qint64 location = 0;
    qint64 length = 0;
    bool operator==(const Candidate& other) const = default;
};
std::vector<Candidate> quoteCandidates(const QString& quote, const QString& searchText, qint64 coreLength);
std::vector<ResearchEvidence> parseExtraction(const QString& reply, const ResearchChunk& chunk,
                                              const ResearchSource& source);

// Exact counts and the whole-word test.
struct Scalar {
    char32_t value = 0;
    qint64 offset = 0;
    qint64 length = 0;
};
std::optional<Scalar> scalarAt(const QString& text, qint64 offset);
std::optional<Scalar> scalarBefore(const QString& text, qint64 offset);
bool isWordScalar(char32_t scalar);
bool isJoiner(char32_t scalar);
bool isWholeWordRange(qint64 location, qint64 length, const QString& text);
// Every start of the literal term, overlapping ones included: group 1 of a
// zero-length look-ahead holds the occurrence. Throws the engine's error text
// should the expression not compile.
QRegularExpression literalFinder(const QString& term, bool caseSensitive);
// Hands `visit` the start and length of each occurrence the finder reports, in
// increasing order, until it returns false. Each search resumes one character
// after the last start, so a large text with many hits costs one search per hit.
void forEachOccurrence(const QRegularExpression& finder, const QString& text,
                       const std::function<bool(qint64 start, qint64 length)>& visit);
// Throws Failure::emptyTerm for a term without a letter or digit.
ResearchCountResult countResult(const QString& term, const std::vector<ResearchSource>& sources, bool caseSensitive);
// The matches of the trimmed term that stand as whole words, in one text.
qint64 wholeWordCount(const QString& trimmedTerm, const QString& text, bool caseSensitive);

// The Markdown report.
QString markdownExport(const ResearchDossier& dossier, const std::vector<ResearchSource>& sources);
QString markdownInline(const QString& text);
QString markdownEscaped(const QString& text);
QString fencedBlock(const QString& text);
QString markdownCitedText(const QString& text, const QHash<QUuid, qint64>& citationNumbers);
QStringList bibliographyLines(const ResearchBibliography& bibliography);
QString sourceTitle(const ResearchSource& source);

} // namespace qm::ResearchEngine
