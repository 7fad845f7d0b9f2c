// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SystemAudioClient.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qm {

// The sound of the whole computer or of some programs, as the platform's sound
// server delivers it: interleaved 32-bit float frames at the format the server
// chose. The real one speaks to PulseAudio (or PipeWire's PulseAudio service);
// tests use a fake.
//
// `start` and `stop` block while the server answers, so callers run them off
// the main thread; the other calls only read a snapshot and return at once.
class SystemAudioSource {
public:
    struct Format {
        int sampleRate = 0;
        int channels = 0;
        friend bool operator==(const Format&, const Format&) = default;
    };

    struct Callbacks {
        // One buffer of `frames` interleaved frames. Called on the source's own
        // thread, one buffer at a time, until `stop` returns.
        std::function<void(const float* interleaved, int frames, Format format)> buffer;
        // The capture ended by itself (the server went away, the device vanished);
        // no buffer follows. Called on the source's own thread.
        std::function<void(const QString& description)> stopped;
    };

    virtual ~SystemAudioSource() = default;

    // Starts capturing. Absent `appIDs` means the whole system; a list (even an
    // empty one) means the programs whose id equals one of its strings exactly,
    // including their playback streams that appear while recording. Throws
    // `SystemAudioError`. Only one capture at a time.
    virtual void start(const std::optional<QStringList>& appIDs, Callbacks callbacks) = 0;
    // Ends the capture, if any; no callback runs after it returns. Never throws.
    virtual void stop() = 0;

    // The server's clients as last seen (empty until the server was reached).
    virtual QList<SystemAudioClient> clients() const = 0;
    // `changed` runs on the source's thread whenever a client or a playback
    // stream appears or goes away, after `clients()` shows it.
    virtual void watchClients(std::function<void()> changed) = 0;
};

} // namespace qm
