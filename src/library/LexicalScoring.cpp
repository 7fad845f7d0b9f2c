// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/LexicalScoring.h"

#include "base/CancellationError.h"
#include "library/BackgroundPermit.h"
#include "library/SearchText.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace qm {
namespace bm25 {

// Ranks documents against a query with BM25 straight from their texts, without an index.
// bm25Scores goes over the documents twice through inPermitBatches: the first pass tokenises and
// gathers the total length and document frequencies, and the second can score only once those are
// complete. The formula sits in two small functions that LexicalPostings calls as well, so a
// change to them moves both rankings.
QStringList queryTokens(const QString& query)
{
    QStringList distinct;
    QSet<QString> seen;
    for (const QString& token : tokenize(query)) {
        if (!seen.contains(token)) {
            seen.insert(token);
            distinct.append(token);
        }
    }
    return distinct;
}

double inverseDocumentFrequency(qsizetype documentCount, qsizetype documentFrequency)
{
    const double n = static_cast<double>(documentCount);
    const double df = static_cast<double>(documentFrequency);
    // Adding 1 inside the logarithm keeps the result positive even for a term in every document:
    // with 10 of 10 it is ln(1.048), about 0.05, against about 1.99 for 1 of 10.
    return std::log((n - df + 0.5) / (df + 0.5) + 1.0);
}

double termScore(double frequency, double idf, double documentLength, double averageLength)
{
    // The average length must not be 0. At exactly that length the bracket is 1, so a frequency of
    // 1 gives 2.2 / 2.2 = 1 times the idf and a frequency of 3 about 1.57 times; the factor stays
    // below 2.2 however often the term occurs.
    return frequency * 2.2 * idf / (frequency + 1.2 * (0.25 + 0.75 * documentLength / averageLength));
}

} // namespace bm25

namespace {

struct TokenizedDocument {
    QStringList tokens;
    QStringList titleTokens;
};

QHash<QString, int> counts(const QStringList& tokens)
{
    QHash<QString, int> result;
    for (const QString& token : tokens)
        ++result[token];
    return result;
}

template <typename PerDocument>
void inPermitBatches(std::size_t count, LocalComputeCoordinator& coordinator, std::stop_token token,
                     PerDocument perDocument)
{
    // Each batch asks for the permit anew, so other work can get in between. For 70 documents the
    // ranges are 0 to 31, 32 to 63 and 64 to 69.
    for (std::size_t begin = 0; begin < count; begin += bm25::batchSize) {
        const std::size_t end = std::min(count, begin + static_cast<std::size_t>(bm25::batchSize));
        runWithBackgroundPermit(coordinator, token, [&] {
            for (std::size_t index = begin; index < end; ++index) {
                throwIfCancelled(token);
                perDocument(index);
            }
        });
    }
}

} // namespace

QHash<QString, double> bm25Scores(const QString& query, const std::vector<LexicalDocument>& documents,
                                  LocalComputeCoordinator& coordinator, std::stop_token token)
{
    const QStringList terms = bm25::queryTokens(query);
    if (terms.isEmpty() || documents.empty())
        return {};

    std::vector<TokenizedDocument> tokenized(documents.size());
    QHash<QString, qsizetype> documentFrequency;
    double totalLength = 0;
    // The totals are updated without a lock, which relies on the batches running one after
    // another.
    inPermitBatches(documents.size(), coordinator, token, [&](std::size_t index) {
        TokenizedDocument& entry = tokenized[index];
        entry.tokens = tokenize(documents[index].text);
        entry.titleTokens = tokenize(documents[index].title);
        totalLength += static_cast<double>(entry.tokens.size());
        for (const QString& term : terms) {
            // Adds at most one per document and term, however often the term occurs, and looks at
            // the text only.
            if (entry.tokens.contains(term))
                ++documentFrequency[term];
        }
    });

    const qsizetype n = static_cast<qsizetype>(documents.size());
    const double averageLength = std::max(totalLength / static_cast<double>(n), 1.0);
    QHash<QString, double> scores;
    inPermitBatches(documents.size(), coordinator, token, [&](std::size_t index) {
        const QHash<QString, int> termCounts = counts(tokenized[index].tokens);
        const QHash<QString, int> titleCounts = counts(tokenized[index].titleTokens);
        double score = 0;
        for (const QString& term : terms) {
            const double frequency = termCounts.value(term) + bm25::titleWeight * titleCounts.value(term);
            if (frequency == 0)
                continue;
            const double idf = bm25::inverseDocumentFrequency(n, documentFrequency.value(term));
            score += bm25::termScore(frequency, idf, static_cast<double>(tokenized[index].tokens.size()),
                                     averageLength);
        }
        if (score > 0)
            scores.insert(documents[index].id, score);
    });
    return scores;
}

} // namespace qm
