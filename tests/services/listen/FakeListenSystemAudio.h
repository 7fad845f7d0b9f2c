// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SystemAudioError.h"
#include "services/listen/ListenSystemAudio.h"

#include <optional>

namespace qm::test {

// A system-sound recording the test fills and breaks by hand. A start answers
// at once, with `startFailure` (of the code `startFailureCode`) when the test
// set one. The session drops its
// recording once stopped, so a stop is told to `stopped`, which the test
// keeps, rather than counted here.
class FakeListenSystemAudio final : public ListenSystemAudio {
public:
    std::optional<QString> startFailure;
    SystemAudioError::Code startFailureCode = SystemAudioError::streamFailed;
    std::vector<float> buffered;
    bool recording = false;
    QString error;
    float peak = 0.5f;
    std::function<void()> stopped;

    void start(std::function<void(std::exception_ptr failure)> done) override
    {
        if (startFailure) {
            error = *startFailure;
            done(std::make_exception_ptr(SystemAudioError(startFailureCode, *startFailure)));
            return;
        }
        recording = true;
        done(nullptr);
    }
    void stop(std::function<void()> done) override
    {
        recording = false;
        if (stopped)
            stopped();
        done();
    }
    std::vector<float> takeSamples() override { return std::exchange(buffered, {}); }
    bool isRecording() const override { return recording; }
    QString lastError() const override { return error; }
    float level() const override { return peak; }
};

} // namespace qm::test
