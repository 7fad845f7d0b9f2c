// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/AudioInputDevice.h"
#include "platform/SystemAudioSource.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace qm {

// The microphones of the sound server: interleaved 32-bit float frames at the
// format the chosen input delivers. The real one speaks to PulseAudio (or
// PipeWire's PulseAudio service); tests use a fake.
//
// Every call may block while the server answers, so callers run them off the
// main thread.
class MicrophoneSource {
public:
    using Format = SystemAudioSource::Format;
    using Callbacks = SystemAudioSource::Callbacks;

    virtual ~MicrophoneSource() = default;

    // Starts recording the input named `uid`, or the server's current default
    // input when `uid` is empty. Throws `SystemAudioError`. One capture at a
    // time: a start ends the previous capture first.
    virtual void start(const QString& uid, Callbacks callbacks) = 0;
    // Ends the capture, if any; no callback runs after it returns. Never throws.
    virtual void stop() = 0;

    // Every input that is not the monitor of an output, in the server's order;
    // empty when the server cannot be asked.
    virtual QList<AudioInputDevice> inputs() = 0;
    // The server's default input; none when the server cannot be asked or has none.
    virtual std::optional<AudioInputDevice> defaultInput() = 0;
};

} // namespace qm
