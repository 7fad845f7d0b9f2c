// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SystemAudioSource.h"

#include <memory>

namespace qm {

// The sound server's audio through libpulse (PulseAudio, or PipeWire's
// PulseAudio service), on libpulse's threaded main loop:
// - the whole system: one record stream on the default output's monitor;
// - programs: one monitor stream per playback stream of their clients
//   (`pa_stream_set_monitor_stream`), mixed into one, including playback
//   streams that appear while recording.
// A client's id is its `application.id`, else its `application.process.binary`.
// The server is reached on first use without autospawning one; not reaching it
// fails with `SystemAudioError::soundServerUnreachable`, and the next start
// tries again. The client list follows the server's events.
class PulseSystemAudioSource final : public SystemAudioSource {
public:
    PulseSystemAudioSource();
    ~PulseSystemAudioSource() override;
    PulseSystemAudioSource(const PulseSystemAudioSource&) = delete;
    PulseSystemAudioSource& operator=(const PulseSystemAudioSource&) = delete;

    void start(const std::optional<QStringList>& appIDs, Callbacks callbacks) override;
    void stop() override;
    QList<SystemAudioClient> clients() const override;
    void watchClients(std::function<void()> changed) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace qm
