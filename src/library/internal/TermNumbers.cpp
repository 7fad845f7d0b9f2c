// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/TermNumbers.h"

#include <algorithm>

namespace qm::library {

namespace {

std::size_t shardOf(const QString& token, std::size_t count)
{
    return qHash(token) % count;
}

std::atomic<quint64> instances{0};

// The numbers a thread was given by one instance of TermNumbers.
struct LocalNumbers {
    quint64 instance = 0;
    QHash<QString, qint64> numbers;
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

qint64 TermNumbers::numberOf(const QString& token)
{
    thread_local LocalNumbers local;
    if (local.instance != m_instance) {
        local.instance = m_instance;
        local.numbers.clear();
    }
    if (const auto found = local.numbers.constFind(token); found != local.numbers.constEnd())
        return *found;
    const qint64 number = sharedNumberOf(token);
    if (local.numbers.size() < localMost)
        local.numbers.insert(token, number);
    return number;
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
