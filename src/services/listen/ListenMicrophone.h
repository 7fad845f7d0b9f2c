// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <vector>

namespace qm {

// What Listen mode asks of a microphone recording: dictation's recorder in
// the application, a fake in tests. 16 kHz mono float samples. Main thread.
class ListenMicrophone {
public:
    virtual ~ListenMicrophone() = default;
    // Begins a capture from the microphone `uid` (the default one when empty)
    // and returns at once; `failed` runs on the main thread, possibly before
    // `start` returns, when the capture cannot start.
    virtual void start(const QString& uid, std::function<void(std::exception_ptr failure)> failed) = 0;
    // Ends the capture and hands over what was not drained yet; empty when
    // not recording.
    virtual std::vector<float> stop() = 0;
    // Hands over the samples so far and empties the buffer.
    virtual std::vector<float> drainSamples() = 0;
    // Recording, and the input still delivers.
    virtual bool isCapturing() const = 0;
};

} // namespace qm
