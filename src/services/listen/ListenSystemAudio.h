// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <vector>

namespace qm {

// What Listen mode asks of a recording of the whole system's sound: the
// recorder over the sound server in the application, a fake in tests. 16 kHz
// mono float samples. Main thread.
class ListenSystemAudio {
public:
    virtual ~ListenSystemAudio() = default;
    // Starts capturing the whole system; `done` runs on the main thread with
    // nothing once capture runs, or with the failure.
    virtual void start(std::function<void(std::exception_ptr failure)> done) = 0;
    // Ends the capture; `done` runs on the main thread afterwards.
    virtual void stop(std::function<void()> done) = 0;
    // Takes and empties what was collected so far; capture goes on.
    virtual std::vector<float> takeSamples() = 0;
    // False once the stream stopped by itself.
    virtual bool isRecording() const = 0;
    // The last failure text; empty when there is none.
    virtual QString lastError() const = 0;
    // The peak of the latest buffer, 0...1.
    virtual float level() const = 0;
};

} // namespace qm
