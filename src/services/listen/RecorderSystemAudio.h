// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/listen/ListenSystemAudio.h"

#include <memory>

namespace qm {

class SystemAudioRecorder;
class SystemAudioSource;

// Listen mode's system sound over the system-audio recorder, which keeps at
// most the last five minutes between two takes.
class RecorderSystemAudio final : public ListenSystemAudio {
public:
    explicit RecorderSystemAudio(std::shared_ptr<SystemAudioSource> source);
    ~RecorderSystemAudio() override;

    void start(std::function<void(std::exception_ptr failure)> done) override;
    void stop(std::function<void()> done) override;
    std::vector<float> takeSamples() override;
    bool isRecording() const override;
    QString lastError() const override;
    float level() const override;

private:
    std::unique_ptr<SystemAudioRecorder> m_recorder;
};

} // namespace qm
