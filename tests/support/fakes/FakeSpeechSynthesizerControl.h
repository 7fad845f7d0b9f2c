// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/SpeechSynthesizerControl.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

// Records "readAloud.speak(<text>|<hint>)" and "readAloud.stop"; speaks from
// a speak until a stop, and a test may set the state with `setSpeaking` or
// publish a whole one.
class FakeSpeechSynthesizerControl final : public SpeechSynthesizerControl, public CallRecorder {
public:
    explicit FakeSpeechSynthesizerControl(std::shared_ptr<QStringList> journal = {})
        : CallRecorder("readAloud", journal)
    {
    }

    State state() const override { return m_state; }
    void speak(const QString& text, const std::optional<QString>& languageHint) override
    {
        record(QStringLiteral("speak(%1|%2)").arg(text, languageHint.value_or(QString())));
        setSpeaking(true);
    }
    void stop() override
    {
        record(QStringLiteral("stop"));
        setSpeaking(false);
    }
    void setSpeaking(bool speaking)
    {
        if (std::exchange(m_state.isSpeaking, speaking) != speaking)
            emit changed();
    }
    void publish(const State& state)
    {
        m_state = state;
        emit changed();
    }

private:
    State m_state;
};

} // namespace qm::test
