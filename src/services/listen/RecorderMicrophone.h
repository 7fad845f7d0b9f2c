// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/listen/ListenMicrophone.h"

#include <memory>

namespace qm {

class AudioRecorder;
class MicrophoneSource;

// Listen mode's microphone over dictation's recorder, with a source of its
// own so that it never shares a capture with dictation.
class RecorderMicrophone final : public ListenMicrophone {
public:
    explicit RecorderMicrophone(std::shared_ptr<MicrophoneSource> source);
    ~RecorderMicrophone() override;

    void start(const QString& uid, std::function<void(std::exception_ptr failure)> failed) override;
    std::vector<float> stop() override;
    std::vector<float> drainSamples() override;
    bool isCapturing() const override;

private:
    std::unique_ptr<AudioRecorder> m_recorder;
};

} // namespace qm
