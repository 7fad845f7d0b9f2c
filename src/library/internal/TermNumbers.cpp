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
    // Starts fetching the first slot a hash probes, and, once that slot is
    // at hand, the text it holds, which the lookup compares.
    void prefetchSlot(quint32 hash) const { __builtin_prefetch(&table[firstSlotOf(hash, table.size() - 1)]); }
    void prefetchText(quint32 hash) const
    {
        const Slot& first = table[firstSlotOf(hash, table.size() - 1)];
        if (first.number >= 0 && first.hash == hash)
            __builtin_prefetch(first.text.constData());
    }
};

// This thread's numbers of `instance`, made empty when it last served another.
LocalNumbers& localNumbersOf(quint64 instance, qsizetype most)
{
    thread_local LocalNumbers local;
    if (local.instance != instance) {
        local.instance = instance;
        local.clear(most);
    }
    return local;
}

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

qint64 TermNumbers::numbered(QStringView token)
{
    return numberedWithHash(token, hashOfUnits(token));
}

std::vector<qint64> TermNumbers::numberedAll(std::span<const QStringView> tokens)
{
    // How many tokens ahead a slot, and then its text, is fetched: about as
    // many lookups as take the time of one wait for memory.
    constexpr std::size_t slotsAhead = 16;
    constexpr std::size_t textsAhead = 8;
    thread_local std::vector<quint32> hashes;
    hashes.resize(tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i)
        hashes[i] = hashOfUnits(tokens[i]);
    const LocalNumbers& local = localNumbersOf(m_instance, localMost);
    std::vector<qint64> numbers;
    numbers.reserve(tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (i + slotsAhead < tokens.size())
            local.prefetchSlot(hashes[i + slotsAhead]);
        if (i + textsAhead < tokens.size())
            local.prefetchText(hashes[i + textsAhead]);
        numbers.push_back(numberedWithHash(tokens[i], hashes[i]));
    }
    return numbers;
}

qint64 TermNumbers::numberedWithHash(QStringView token, quint32 hash)
{
    LocalNumbers& local = localNumbersOf(m_instance, localMost);
    LocalNumbers::Slot& slot = local.slotOf(token, hash);
    if (slot.number >= 0)
        return slot.number;
    QString text = token.toString();
    const qint64 number = sharedNumberOf(text);
    if (local.count < localMost) {
        slot = {hash, number, std::move(text)};
        ++local.count;
    }
    return number;
}

std::vector<std::pair<qint64, QString>> TermNumbers::takeNew()
{
    std::vector<std::pair<qint64, QString>> taken;
    {
        const std::lock_guard taking(m_newMutex);
        taken.swap(m_new);
    }
    // Threads add theirs in the order they take the shards' locks, not
    // quite that of the numbers.
    std::sort(taken.begin(), taken.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return taken;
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
    const std::lock_guard adding(m_newMutex);
    m_new.emplace_back(number, token);
    return number;
}

} // namespace qm::library
