// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/MicrophoneSource.h"

#include <memory>

namespace qm {

// The microphones of the sound server through libpulse (PulseAudio, or
// PipeWire's PulseAudio service), on libpulse's threaded main loop. A
// microphone is a source that monitors no output; its uid is the source's
// name. A capture is one record stream in the source's own format. The server
// is reached on first use without autospawning one; not reaching it fails with
// `SystemAudioError::soundServerUnreachable`, and the next call tries again.
class PulseMicrophoneSource final : public MicrophoneSource {
public:
    PulseMicrophoneSource();
    ~PulseMicrophoneSource() override;
    PulseMicrophoneSource(const PulseMicrophoneSource&) = delete;
    PulseMicrophoneSource& operator=(const PulseMicrophoneSource&) = delete;

    void start(const QString& uid, Callbacks callbacks) override;
    void stop() override;
    QList<AudioInputDevice> inputs() override;
    std::optional<AudioInputDevice> defaultInput() override;
    // Whether the sound server can be reached now; blocks while it answers.
    bool reachesServer();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace qm
