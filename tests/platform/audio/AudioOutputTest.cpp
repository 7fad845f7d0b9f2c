// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/NullAudioOutput.h"
#include "platform/audio/SampleQueueDevice.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qm {
namespace {

// Checks the queue that an audio sink reads its samples from, and the output that only records the
// buffers it is given. In the queue, reading is what drives completion, while the recording output
// completes a buffer when told to. This helper expects the full byte count from each read, even
// when the queue holds less, because the rest is filled with silence.
std::vector<float> readFloats(SampleQueueDevice& device, int count)
{
    std::vector<float> values(static_cast<std::size_t>(count));
    const qint64 bytes = device.read(reinterpret_cast<char*>(values.data()), count * qint64(sizeof(float)));
    EXPECT_EQ(bytes, count * qint64(sizeof(float)));
    return values;
}

TEST(SampleQueueDeviceTest, BuffersAreReadInOrderAndCompletedWhenTheirLastSampleIsRead)
{
    SampleQueueDevice device;
    std::vector<int> completed;
    device.enqueue({1, 2, 3}, [&] { completed.push_back(1); });
    device.enqueue({4, 5}, [&] { completed.push_back(2); });
    EXPECT_EQ(device.bytesAvailable(), 5 * qint64(sizeof(float)));

    EXPECT_EQ(readFloats(device, 2), (std::vector<float>{1, 2}));
    EXPECT_TRUE(completed.empty());
    // This read spans two buffers: 3 ends the first and completes it, while 4 leaves the second
    // with one sample to go.
    EXPECT_EQ(readFloats(device, 2), (std::vector<float>{3, 4}));
    EXPECT_EQ(completed, std::vector<int>{1});
    // Past the queue the sink reads silence and keeps running.
    EXPECT_EQ(readFloats(device, 3), (std::vector<float>{5, 0, 0}));
    EXPECT_EQ(completed, (std::vector<int>{1, 2}));
    EXPECT_EQ(device.queuedBuffers(), 0);
}

TEST(SampleQueueDeviceTest, ClearingDropsQueuedBuffersWithoutCompletingThem)
{
    SampleQueueDevice device;
    bool completed = false;
    device.enqueue({1, 2}, [&] { completed = true; });
    // One sample is taken first, so that clear meets a half-read buffer: the 2 left in it must not
    // be read later, nor its completion run.
    readFloats(device, 1);
    device.clear();
    EXPECT_EQ(readFloats(device, 2), (std::vector<float>{0, 0}));
    EXPECT_FALSE(completed);
}

TEST(NullAudioOutputTest, RecordsBuffersAndCompletesThemWhenTold)
{
    // The argument decides what start answers; false makes it refuse and stay stopped.
    NullAudioOutput refusing(false);
    EXPECT_FALSE(refusing.start(44100));
    EXPECT_FALSE(refusing.isRunning());

    NullAudioOutput output;
    ASSERT_TRUE(output.start(44100));
    EXPECT_EQ(output.sampleRate(), 44100);
    int completed = 0;
    output.enqueue({0.5F}, [&] { ++completed; });
    output.enqueue({0.25F}, [&] { ++completed; });
    EXPECT_EQ(output.pendingBuffers(), 2);
    EXPECT_TRUE(output.completeNext());
    EXPECT_EQ(completed, 1);
    // Stopping drops the second buffer without completing it, so completeNext finds nothing, yet
    // the record of received buffers keeps both.
    output.stop();
    EXPECT_FALSE(output.completeNext());
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(output.received(), (std::vector<std::vector<float>>{{0.5F}, {0.25F}}));
}

} // namespace
} // namespace qm
