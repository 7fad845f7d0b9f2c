// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/view/TranscriptPlayback.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

// A player whose state the test sets. Records "playback.load(<path>)",
// "playback.play", "playback.pause" and "playback.seek(<seconds>)"; play,
// pause and seek change the state as a real player would.
class FakeTranscriptPlayback final : public TranscriptPlayback, public CallRecorder {
public:
    explicit FakeTranscriptPlayback(std::shared_ptr<QStringList> journal = {}) : CallRecorder("playback", journal) {}

    bool available() const override { return m_available; }
    bool isPlaying() const override { return m_playing; }
    double currentTime() const override { return m_current; }
    double duration() const override { return m_duration; }

    void load(const QString& path) override
    {
        record(QStringLiteral("load(%1)").arg(path));
        m_available = m_available && !path.isEmpty();
        m_playing = false;
        m_current = 0;
        emit changed();
    }
    void play() override
    {
        record(QStringLiteral("play"));
        m_playing = true;
        emit changed();
    }
    void pause() override
    {
        record(QStringLiteral("pause"));
        m_playing = false;
        emit changed();
    }
    void seek(double seconds) override
    {
        record(QStringLiteral("seek(%1)").arg(seconds));
        m_current = seconds;
        emit changed();
    }

    // A loaded clip of `duration` seconds at `current`.
    void setLoaded(double duration, double current = 0, bool playing = false)
    {
        m_available = true;
        m_duration = duration;
        m_current = current;
        m_playing = playing;
        emit changed();
    }

private:
    bool m_available = false;
    bool m_playing = false;
    double m_current = 0;
    double m_duration = 0;
};

} // namespace qm::test
