// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SystemAudioError.h"
#include "services/listen/ListenMicrophone.h"

#include <optional>
#include <stdexcept>

namespace qm::test {

// A microphone recording the test fills and unplugs by hand. A start that the
// test made fail reports it before it returns. Its owner drops it once it
// stopped, so a stop is told to `stopped`, which the test keeps.
class FakeListenMicrophone final : public ListenMicrophone {
public:
    std::optional<QString> startFailure;
    // With a code, `startFailure` comes as the sound server's error of that code.
    std::optional<SystemAudioError::Code> startFailureCode;
    std::vector<float> buffered;
    bool capturing = false;
    int starts = 0;
    std::function<void()> stopped;

    void start(const QString&, std::function<void(std::exception_ptr failure)> failed) override
    {
        ++starts;
        if (startFailure) {
            failed(startFailureCode
                       ? std::make_exception_ptr(SystemAudioError(*startFailureCode, *startFailure))
                       : std::make_exception_ptr(std::runtime_error(startFailure->toStdString())));
            return;
        }
        capturing = true;
    }
    std::vector<float> stop() override
    {
        capturing = false;
        if (stopped)
            stopped();
        return std::exchange(buffered, {});
    }
    std::vector<float> drainSamples() override { return std::exchange(buffered, {}); }
    bool isCapturing() const override { return capturing; }
};

} // namespace qm::test
