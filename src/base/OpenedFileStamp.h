// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

namespace qm {

// An open file's size and modification time, read from its descriptor: two
// stamps of the same opening that differ tell that another program cut, grew
// or wrote to the file in between.
struct OpenedFileStamp {
    off_t size = 0;
    timespec modified{};

    // The stamp of the file open as `descriptor`; none when it cannot be read.
    static std::optional<OpenedFileStamp> of(int descriptor)
    {
        struct stat status {};
        if (::fstat(descriptor, &status) != 0)
            return std::nullopt;
        return OpenedFileStamp{status.st_size, status.st_mtim};
    }

    friend bool operator==(const OpenedFileStamp& a, const OpenedFileStamp& b)
    {
        return a.size == b.size && a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
    }
};

} // namespace qm
