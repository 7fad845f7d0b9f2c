// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/SearchVocabulary.h"

#include "library/SearchText.h"

namespace qm {
namespace {
// Hands out two series of integers, one for tokens and one for significant terms, each counted up
// from 0. A token is numbered first, by tokenIds; its significant number is worked out when first
// asked for and kept under the token's number. One mutex covers all of this state. Both marks
// below are negative, so neither can equal a real number.
constexpr int notWorkedOut = -2;
constexpr int notSignificant = -1;
} // namespace

std::vector<int> SearchVocabulary::tokenIds(const QStringList& tokens)
{
    std::vector<int> ids;
    ids.reserve(static_cast<std::size_t>(tokens.size()));
    const std::lock_guard guard(m_mutex);
    for (const QString& token : tokens) {
        auto it = m_tokens.constFind(token);
        if (it == m_tokens.cend()) {
            // The next number is the length of m_tokenTexts, so the text list and the significance
            // list must grow by one entry together. On an empty vocabulary "red", "fox", "red"
            // gives 0, 1, 0.
            it = m_tokens.insert(token, static_cast<int>(m_tokenTexts.size()));
            m_tokenTexts.append(token);
            m_significantOfToken.push_back(notWorkedOut);
        }
        ids.push_back(*it);
    }
    return ids;
}

std::vector<int> SearchVocabulary::significantIds(const std::vector<int>& tokenIds)
{
    std::vector<int> ids;
    ids.reserve(tokenIds.size());
    const std::lock_guard guard(m_mutex);
    for (const int tokenId : tokenIds)
        ids.push_back(significantIdLocked(tokenId));
    return ids;
}

// Needs m_mutex held and a number from tokenIds, as the index is not checked. "searching" and
// "searches" are both cut to "search" and share one number, while "the" is a stopword and gives
// -1.
int SearchVocabulary::significantIdLocked(int tokenId)
{
    int& cached = m_significantOfToken[static_cast<std::size_t>(tokenId)];
    if (cached != notWorkedOut)
        return cached;
    // A token is one word, so its significant terms are at most one.
    const QSet<QString> terms = queryTerms(m_tokenTexts[tokenId]);
    if (terms.isEmpty()) {
        cached = notSignificant;
        return cached;
    }
    const QString& term = *terms.cbegin();
    auto it = m_significant.constFind(term);
    if (it == m_significant.cend())
        it = m_significant.insert(term, static_cast<int>(m_significant.size()));
    cached = *it;
    return cached;
}

std::optional<int> SearchVocabulary::findToken(const QString& token) const
{
    const std::lock_guard guard(m_mutex);
    const auto it = m_tokens.constFind(token);
    return it == m_tokens.cend() ? std::nullopt : std::optional<int>(*it);
}

// Finds a term only after significantIds has met a token that yields it; tokenIds alone adds no
// terms.
std::optional<int> SearchVocabulary::findSignificant(const QString& term) const
{
    const std::lock_guard guard(m_mutex);
    const auto it = m_significant.constFind(term);
    return it == m_significant.cend() ? std::nullopt : std::optional<int>(*it);
}

QString SearchVocabulary::tokenText(int tokenId) const
{
    const std::lock_guard guard(m_mutex);
    return m_tokenTexts.value(tokenId);
}

qsizetype SearchVocabulary::tokenCount() const
{
    const std::lock_guard guard(m_mutex);
    return m_tokenTexts.size();
}

qint64 SearchVocabulary::memoryBytes() const
{
    const std::lock_guard guard(m_mutex);
    qint64 bytes = 0;
    for (const QString& token : m_tokenTexts)
        bytes += 2 * (token.size() * 2 + 32) + 16; // the text, its hash copy and the number
    bytes += static_cast<qint64>(m_significantOfToken.capacity() * sizeof(int));
    bytes += m_significant.size() * 48;
    return bytes;
}

} // namespace qm
