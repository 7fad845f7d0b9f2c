// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace qm {

// The bytes of one media file as the media decoder reads them. A file on disk
// is one; tests put in sources that fail part-way.
class AudioByteSource {
public:
    virtual ~AudioByteSource() = default;
    // Up to `size` bytes into `buffer`: the count read, 0 at the end, or
    // negative on a read error.
    virtual int read(std::uint8_t* buffer, int size) = 0;
    // Moves to `offset` from the start; false when it cannot.
    virtual bool seek(std::int64_t offset) = 0;
    // The position after the last read.
    virtual std::int64_t position() const = 0;
    // The byte count, or negative when unknown.
    virtual std::int64_t size() const = 0;
    // Whether the bytes may no longer be those there were at opening: a file
    // another program cut, grew or wrote to since. Sources that cannot change
    // say no.
    virtual bool changedSinceOpening() const { return false; }
};

} // namespace qm
