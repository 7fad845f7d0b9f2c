// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/LocalComputeCoordinator.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <stop_token>
#include <vector>

namespace qm {

// One document of the lexical ranking: a passage with the title of its source.
// The title adds to the term frequency (weighted 1.6) but not to the length or
// the document frequency.
struct LexicalDocument {
    QString id;
    QString text;
    QString title;
};

// BM25 with k1 = 1.2 and b = 0.75.
namespace bm25 {
inline constexpr double titleWeight = 1.6;
inline constexpr qsizetype batchSize = 32;
// The distinct tokens of the query, in order of first appearance.
QStringList queryTokens(const QString& query);
double inverseDocumentFrequency(qsizetype documentCount, qsizetype documentFrequency);
// One term's share of a document's score; `frequency` already includes the title.
double termScore(double frequency, double idf, double documentLength, double averageLength);
} // namespace bm25

// Scores every document for `query`, tokenising each text and title. Works in
// batches of 32 documents, each under the compute permit (see
// runWithBackgroundPermit). Returns only scores above 0; a later document with
// the same id replaces an earlier one. Throws CancellationError.
QHash<QString, double> bm25Scores(const QString& query, const std::vector<LexicalDocument>& documents,
                                  LocalComputeCoordinator& coordinator, std::stop_token token);

} // namespace qm
