// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/PassageSupport.h"

#include "base/text/Graphemes.h"
#include "library/SearchText.h"

#include <algorithm>

namespace qm::library {

namespace {

// The tokens of the index that give one of the query's significant `terms`.
// A term of six characters stands for every longer word it begins; a
// shorter one only for itself. With `limit` at 0 or above, `cut` tells
// whether a term began more than `limit` words, which are then not all
// listed. None when the index cannot be read.
std::optional<QStringList> tokensGivingTerms(LibraryIndex& index, const QSet<QString>& terms, qsizetype limit,
    bool* cut)
{
    QStringList tokens;
    for (const QString& term : terms) {
        if (graphemeCount(term) < 6) {
            tokens.append(term);
            continue;
        }
        const std::optional<QStringList> starting = index.tokensStartingWith(term, limit < 0 ? -1 : limit + 1);
        if (!starting)
            return std::nullopt;
        if (limit >= 0 && starting->size() > limit) {
            *cut = true;
            return tokens;
        }
        for (const QString& token : *starting) {
            if (queryTerms(token).contains(term))
                tokens.append(token);
        }
    }
    return tokens;
}

// Whether the token gives one of the terms: itself, or cut to its first six characters.
bool givesTerm(const QString& token, const QSet<QString>& terms)
{
    const QSet<QString> own = queryTerms(token);
    return std::any_of(own.begin(), own.end(), [&terms](const QString& term) { return terms.contains(term); });
}

} // namespace

PassageSupport::PassageSupport(QSet<QString> terms, std::vector<std::size_t> holding, bool complete)
    : m_terms(std::move(terms))
    , m_holding(std::move(holding))
    , m_complete(complete)
{
}

std::optional<PassageSupport> PassageSupport::of(LibraryIndex& index, const IndexedLibraryPassages& searched,
    const QSet<QString>& terms, const QStringList& queryTokens, const std::vector<std::size_t>& scored,
    std::stop_token token)
{
    QStringList own;
    for (const QString& queryToken : queryTokens) {
        if (givesTerm(queryToken, terms))
            own.append(queryToken);
    }
    // Every query token gives a term: the scored passages are the supported ones.
    if (own.size() == queryTokens.size())
        return PassageSupport(terms, scored, true);
    std::vector<std::size_t> holding;
    if (!own.isEmpty()) {
        if (!searched.scores(index, own, token, &holding))
            return std::nullopt;
        if (std::includes(holding.begin(), holding.end(), scored.begin(), scored.end()))
            return PassageSupport(terms, std::move(holding), true);
    }
    // The other words that give a term, unless they are too many to read now.
    bool cut = false;
    const std::optional<QStringList> giving = tokensGivingTerms(index, terms, wordsReadAtOnce, &cut);
    if (!giving)
        return std::nullopt;
    if (cut)
        return PassageSupport(terms, std::move(holding), false);
    holding.clear();
    if (!giving->isEmpty() && !searched.scores(index, *giving, token, &holding))
        return std::nullopt;
    return PassageSupport(terms, std::move(holding), true);
}

bool PassageSupport::holds(std::size_t passage) const
{
    return std::binary_search(m_holding.begin(), m_holding.end(), passage);
}

bool PassageSupport::mayHold(std::size_t passage) const
{
    return !m_complete || holds(passage);
}

bool PassageSupport::passedOver(LibraryIndex& index, const IndexedLibraryPassages& searched, std::stop_token token)
{
    if (m_complete || ++m_passedOver < passedOverBeforeReading)
        return true;
    return readAll(index, searched, token);
}

bool PassageSupport::readAll(LibraryIndex& index, const IndexedLibraryPassages& searched, std::stop_token token)
{
    bool cut = false;
    const std::optional<QStringList> giving = tokensGivingTerms(index, m_terms, -1, &cut);
    if (!giving)
        return false;
    m_holding.clear();
    m_complete = true;
    return giving->isEmpty() || searched.scores(index, *giving, token, &m_holding).has_value();
}

} // namespace qm::library
