// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/voice/ReadAloudLocalVoice.h"

#include <QStringList>

namespace qm::test {

// A local voice that makes no sound: it records each speak as
// "<text>|<language>|<voice>|<speed>|<steps>", counts stops, and publishes
// the states the test gives it.
class FakeLocalVoice final : public ReadAloudLocalVoice {
public:
    QStringList spoken;
    int stops = 0;

    SupertonicState state() const override { return m_state; }
    void speak(const QString& text, const QString& language, const QString& voiceID, double speed,
               int steps) override
    {
        spoken.append(QStringLiteral("%1|%2|%3|%4|%5").arg(text, language, voiceID).arg(speed).arg(steps));
    }
    void stop() override { ++stops; }
    void setStateObserver(StateObserver observer) override { m_observer = std::move(observer); }

    void publish(SupertonicState state, const QString& errorMessage = {})
    {
        m_state = state;
        if (m_observer)
            m_observer(state, errorMessage);
    }

private:
    SupertonicState m_state = SupertonicState::idle;
    StateObserver m_observer;
};

} // namespace qm::test
