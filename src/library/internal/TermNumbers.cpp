// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/TermNumbers.h"
#include "library/internal/UnitsHash.h"

#include <algorithm>
#include <vector>

namespace qm::library {

namespace {

std::size_t shardOf(const QString& token, std::size_t count)
{
    return qHash(token) % count;
}

std::atomic<quint64> instances{0};

// The numbers a thread was given by one instance of TermNumbers, in a table
// of open addressing kept at most half full.
struct LocalNumbers {
    struct Slot {
        quint32 hash = 0;
        qint64 number = -1; // -1: empty
        QString text;
    };

    quint64 instance = 0;
    qsizetype count = 0;
    std::vector<Slot> table;

    void clear(qsizetype most)
    {
        std::size_t size = 16;
        while (size < std::size_t(most) * 2)
            size *= 2;
        table.assign(size, Slot{});
        count = 0;
    }
    // The slot that holds the token, or the empty one where it would go.
    Slot& slotOf(QStringView token, quint32 hash)
    {
        const std::size_t mask = table.size() - 1;
        std::size_t at = firstSlotOf(hash, mask);
        while (table[at].number >= 0 && !(table[at].hash == hash && QStringView(table[at].text) == token))
            at = (at + 1) & mask;
        return table[at];
    }
};

} // namespace

TermNumbers::TermNumbers(const QHash<QString, qint64>& known)
    : m_instance(++instances)
{
    qint64 last = 0;
    for (auto term = known.cbegin(); term != known.cend(); ++term) {
        m_shards[shardOf(term.key(), shardCount)].numbers.insert(term.key(), term.value());
        last = std::max(last, term.value());
    }
    m_next = last + 1;
}

TermNumbers::Numbered TermNumbers::numbered(QStringView token)
{
    thread_local LocalNumbers local;
    if (local.instance != m_instance) {
        local.instance = m_instance;
        local.clear(localMost);
    }
    const quint32 hash = hashOfUnits(token);
    LocalNumbers::Slot& slot = local.slotOf(token, hash);
    if (slot.number >= 0)
        return {slot.number, slot.text};
    QString text = token.toString();
    const qint64 number = sharedNumberOf(text);
    if (local.count < localMost) {
        slot = {hash, number, text};
        ++local.count;
    }
    return {number, std::move(text)};
}

qint64 TermNumbers::sharedNumberOf(const QString& token)
{
    Shard& shard = m_shards[shardOf(token, shardCount)];
    {
        const std::shared_lock reading(shard.mutex);
        const auto found = shard.numbers.constFind(token);
        if (found != shard.numbers.constEnd())
            return *found;
    }
    const std::lock_guard writing(shard.mutex);
    // Another thread may have numbered it meanwhile.
    const auto found = shard.numbers.constFind(token);
    if (found != shard.numbers.constEnd())
        return *found;
    const qint64 number = m_next++;
    shard.numbers.insert(token, number);
    return number;
}

} // namespace qm::library
