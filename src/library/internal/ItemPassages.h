// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

namespace qm::library {

// One retrieval passage of a library item as the library index keeps it.
struct ItemPassage {
    QString chunkId;
    qint64 index = 0;
    qint64 start = 0; // UTF-16 range in the item's text
    qint64 end = 0;
    qint64 characters = 0;
    qint64 tokens = 0;

    bool operator==(const ItemPassage&) const = default;
};

// One search token of an item: how often its title holds it, and how often
// each passage does, as (passage number, occurrences) in passage order.
struct ItemTerm {
    QString text;
    int titleCount = 0;
    std::vector<std::pair<int, int>> passageCounts;
};

// An item cut into passages and counted exactly as the library search cuts
// and counts it, with its tokens as text so that the index can keep them.
struct ItemPassages {
    std::vector<ItemPassage> passages;
    std::vector<ItemTerm> terms; // ascending by text
};

ItemPassages itemPassages(const QUuid& itemId, const QString& title, const QString& text);

class ItemTokenCounts;
// The same passages, with the tokens counted into `counts` (reset first)
// rather than handed back: cutting a library's texts takes them from there.
std::vector<ItemPassage> countItemTokens(
    const QUuid& itemId, const QString& title, const QString& text, ItemTokenCounts& counts);

// Compact forms of the passages and of one term's counts; none for bytes that
// are not a whole form of this kind.
QByteArray encodePassages(const std::vector<ItemPassage>& passages);
std::optional<std::vector<ItemPassage>> decodePassages(const QByteArray& bytes);
// The counts' passages must ascend.
QByteArray encodeCounts(const std::vector<std::pair<int, int>>& counts);
// The same, appended to `bytes`: an item's terms' counts are kept one after
// the other.
void encodeCountsInto(QByteArray& bytes, const std::vector<std::pair<int, int>>& counts);
// Appends the counts to `counts`; false for bytes not of this form.
bool appendCounts(const char* bytes, qsizetype size, std::vector<std::pair<int, int>>& counts);
// Distinct non-negative numbers, which come back ascending.
QByteArray encodeNumberSet(std::vector<qint64> numbers);
std::optional<std::vector<qint64>> decodeNumberSet(const QByteArray& bytes);

} // namespace qm::library
