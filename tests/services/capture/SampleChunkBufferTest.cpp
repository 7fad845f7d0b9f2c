// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/capture/internal/SampleChunkBuffer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>

namespace qm {
namespace {

// Appends runs of consecutive numbers and compares with the tail a plain list would keep.
TEST(SampleChunkBufferTest, KeepsExactlyTheNewestSamplesUpToTheCap)
{
    struct Case {
        std::size_t cap;
        std::size_t chunk;
        std::vector<std::size_t> appends;
    };
    // The cases cover a cap that is no multiple of the chunk, one append longer than the cap, a
    // cap of whole chunks, a buffer that never fills, a chunk larger than the cap, and a cap of
    // zero.
    const Case cases[] = {
        {7, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {7, 3, {20}},
        {6, 3, {3, 3, 3}},
        {10, 4, {2, 2}},
        {1, 5, {4, 1, 7}},
        {0, 2, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cap " << c.cap << ", chunk " << c.chunk);
        SampleChunkBuffer buffer(c.cap, c.chunk);
        std::vector<float> everything;
        bool full = false;
        for (std::size_t length : c.appends) {
            std::vector<float> piece(length);
            // Numbering goes on from the samples so far, so each value is its own position and a
            // lost, repeated or moved sample shows. In the first case 55 samples go in and 48 to
            // 54 remain.
            std::iota(piece.begin(), piece.end(), float(everything.size()));
            everything.insert(everything.end(), piece.begin(), piece.end());
            full = buffer.append(piece);
        }
        const std::size_t kept = std::min(c.cap, everything.size());
        // Only the last append's answer is compared. With a cap of 0 the buffer counts as full
        // while holding nothing.
        EXPECT_EQ(full, everything.size() >= c.cap);
        EXPECT_EQ(buffer.size(), kept);
        EXPECT_THAT(buffer.takeAll(), testing::ElementsAreArray(everything.end() - std::ptrdiff_t(kept), everything.end()));
        EXPECT_EQ(buffer.size(), 0U);
        EXPECT_TRUE(buffer.takeAll().empty());
    }
}

} // namespace
} // namespace qm
