// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <vector>

namespace qm {

// A player of mono float sample buffers, played one after another in the
// order they were queued. Used from the main thread.
class AudioOutput {
public:
    using Completion = std::function<void()>;

    virtual ~AudioOutput() = default;

    // Opens the output at `sampleRate`; false when no such format or device
    // can be had (nothing will play).
    virtual bool start(int sampleRate) = 0;
    // Silences at once and drops every queued buffer without completing it.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    // Queues one buffer; `completion` runs on the main thread once it has
    // been handed to the device in full.
    virtual void enqueue(std::vector<float> samples, Completion completion) = 0;
};

} // namespace qm
