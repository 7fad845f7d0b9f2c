// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/RecordReadAhead.h"

namespace qm::library {

// Reads records on worker threads while one consumer takes them by position. Each worker runs
// readAll: claimNext hands it a position, it reads and prepares the file without the lock, then
// stores the result in that position's slot of m_reads. take waits for the slot, empties it and so
// lets the workers go further. The threads start in the constructor's body, when the members they
// use are ready.
RecordReadAhead::RecordReadAhead(QStringList paths, std::vector<bool> wanted, Reader read, Preparer prepare,
    std::size_t threads, std::size_t ahead, qsizetype aheadCharacters)
    : m_paths(std::move(paths))
    , m_wanted(std::move(wanted))
    , m_read(std::move(read))
    , m_prepare(std::move(prepare))
    , m_ahead(std::max<std::size_t>(ahead, 1))
    , m_aheadCharacters(aheadCharacters)
    , m_reads(m_wanted.size())
{
    for (std::size_t t = 0; t < std::max<std::size_t>(threads, 1) && t < m_wanted.size(); ++t)
        m_threads.emplace_back([this] { readAll(); });
}

RecordReadAhead::~RecordReadAhead()
{
    {
        const std::lock_guard lock(m_mutex);
        // Set under the mutex, so that a worker between testing its condition and going to sleep
        // cannot miss it.
        m_stopping = true;
    }
    m_changed.notify_all();
    m_threads.clear(); // joins
}

// The next wanted position within the stretch ahead of the load, waiting
// while the load has not come close enough; none once stopped or done. The
// one the load waits for is always read.
std::optional<std::size_t> RecordReadAhead::claimNext()
{
    std::unique_lock lock(m_mutex);
    while (m_next < m_wanted.size() && !m_wanted[m_next])
        ++m_next;
    // With m_taken at 10 and m_ahead at 4, positions up to 13 may be claimed. A position at or
    // before m_taken passes whatever text is held; otherwise the load could wait forever for a
    // record the character limit keeps back.
    m_changed.wait(lock, [&] {
        return m_stopping || m_next >= m_wanted.size() || m_next <= m_taken
            || (m_next < m_taken + m_ahead && m_heldCharacters < m_aheadCharacters);
    });
    if (m_stopping || m_next >= m_wanted.size())
        return std::nullopt;
    return m_next++;
}

void RecordReadAhead::readAll()
{
    while (const std::optional<std::size_t> at = claimNext()) {
        const QString& path = m_paths.at(qsizetype(*at));
        Read read;
        // Taken before the file is read, and compared after.
        const auto before = m_prepare ? LibraryIndex::stampOf(path) : std::nullopt;
        read.item = m_read(path);
        if (read.item && before && LibraryIndex::stampOf(path) == *before)
            read.prepared = m_prepare(path, *before, *read.item);
        {
            const std::lock_guard lock(m_mutex);
            m_heldCharacters += read.item ? read.item->text.size() : 0;
            m_reads[*at] = std::move(read);
        }
        // The load and the workers wait on the same condition variable, so waking just one could
        // wake a worker and leave the load asleep.
        m_changed.notify_all();
    }
}

RecordReadAhead::Read RecordReadAhead::take(qsizetype position)
{
    const auto at = std::size_t(position);
    std::unique_lock lock(m_mutex);
    // Set before the wait, as this is what lets a worker claim the position if none has yet.
    m_taken = at;
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return m_reads[at].has_value(); });
    Read read = std::move(*m_reads[at]);
    // A moved-from optional still counts as filled, so the slot is emptied explicitly. Taking the
    // same position again would wait without end.
    m_reads[at].reset();
    m_heldCharacters -= read.item ? read.item->text.size() : 0;
    m_changed.notify_all();
    return read;
}

} // namespace qm::library
