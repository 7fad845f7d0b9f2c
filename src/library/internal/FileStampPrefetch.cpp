// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/FileStampPrefetch.h"

namespace qm::library {

// Worker threads fill one slot per file and publish it through that file's flag, so the asking
// thread takes finished stamps without a lock and examines unfinished files itself.
FileStampPrefetch::FileStampPrefetch(QStringList paths, std::size_t threads)
    : m_paths(std::move(paths))
    , m_stamps(std::size_t(m_paths.size()))
    , m_ready(new std::atomic<bool>[std::size_t(m_paths.size())])
{
    for (std::size_t i = 0; i < m_stamps.size(); ++i)
        m_ready[i].store(false, std::memory_order_relaxed);
    // Each thread takes every `threads`-th file, so that all of them advance
    // through the folder's order together.
    for (std::size_t t = 0; t < threads && t < m_stamps.size(); ++t)
        m_threads.emplace_back([this, t, threads] { take(t, threads); });
}

FileStampPrefetch::~FileStampPrefetch()
{
    // Set before the join, which would otherwise last until every remaining file is examined.
    m_stopping = true;
    m_threads.clear(); // joins
}

void FileStampPrefetch::take(std::size_t first, std::size_t step)
{
    // With a step of 3, the thread starting at 1 takes 1, 4, 7: no slot has two writers.
    for (std::size_t i = first; i < m_stamps.size() && !m_stopping.load(std::memory_order_relaxed); i += step) {
        m_stamps[i] = LibraryIndex::stampOf(m_paths.at(qsizetype(i)));
        m_ready[i].store(true, std::memory_order_release);
    }
}

std::optional<LibraryIndex::FileStamp> FileStampPrefetch::stampOf(qsizetype position)
{
    const auto at = std::size_t(position);
    // Pairs with the release store in take: a flag seen true means the whole stamp is visible.
    if (m_ready[at].load(std::memory_order_acquire))
        return m_stamps[at];
    // Not stored in m_stamps, where the file's own thread may be writing.
    return LibraryIndex::stampOf(m_paths.at(position));
}

} // namespace qm::library
