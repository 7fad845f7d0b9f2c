// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/LibraryIndex.h"

#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace qm::library {

// The stamps of a folder's record files, taken on a few threads of its own
// while the start walks the index: a start checks every listed file against
// the stamp the index kept, and a hundred thousand examinations one after
// another were a third of a large library's load. A stamp asked for before
// its thread came to it is taken at once on the asking thread, so the first
// screen never waits for the others. Asked from one thread at a time.
class FileStampPrefetch {
public:
    FileStampPrefetch(QStringList paths, std::size_t threads);
    // Stops the threads where they are and waits for them.
    ~FileStampPrefetch();
    FileStampPrefetch(const FileStampPrefetch&) = delete;
    FileStampPrefetch& operator=(const FileStampPrefetch&) = delete;

    // The stamp of the file at `position` in the paths (LibraryIndex::stampOf).
    std::optional<LibraryIndex::FileStamp> stampOf(qsizetype position);

private:
    void take(std::size_t first, std::size_t step);

    const QStringList m_paths; // read only: the threads share it
    std::vector<std::optional<LibraryIndex::FileStamp>> m_stamps;
    // Whether each stamp is in m_stamps; set after it is written there.
    std::unique_ptr<std::atomic<bool>[]> m_ready;
    std::atomic<bool> m_stopping = false;
    std::vector<std::jthread> m_threads;
};

} // namespace qm::library
