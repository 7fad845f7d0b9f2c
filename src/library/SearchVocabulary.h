// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>
#include <vector>

namespace qm {

// Numbers every token the index has seen, so indexed passages keep integer
// counts instead of strings. Tokens and significant terms (see queryTerms) are
// numbered separately. Thread-safe; numbers are never reused.
class SearchVocabulary {
public:
    // The numbers of `tokens`, adding new ones.
    std::vector<int> tokenIds(const QStringList& tokens);
    // The significant-term number of each token number (-1: not significant).
    std::vector<int> significantIds(const std::vector<int>& tokenIds);
    // Lookups that add nothing; none for an unknown token or term.
    std::optional<int> findToken(const QString& token) const;
    std::optional<int> findSignificant(const QString& term) const;
    // The text of a token number this vocabulary gave out.
    QString tokenText(int tokenId) const;

    qsizetype tokenCount() const;
    qint64 memoryBytes() const;

private:
    int significantIdLocked(int tokenId);

    mutable std::mutex m_mutex;
    QHash<QString, int> m_tokens;
    QStringList m_tokenTexts;
    std::vector<int> m_significantOfToken; // -2: not yet worked out
    QHash<QString, int> m_significant;
};

} // namespace qm
