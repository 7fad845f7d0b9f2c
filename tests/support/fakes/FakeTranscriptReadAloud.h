// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/view/TranscriptReadAloud.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

// Records "readAloud.speak(<text>|<language>)" and "readAloud.stop"; speaks
// from a speak until a stop, and a test may set the state with `setSpeaking`.
class FakeTranscriptReadAloud final : public TranscriptReadAloud, public CallRecorder {
public:
    explicit FakeTranscriptReadAloud(std::shared_ptr<QStringList> journal = {}) : CallRecorder("readAloud", journal) {}

    bool isSpeaking() const override { return m_speaking; }
    void speak(const QString& text, const std::optional<QString>& language) override
    {
        record(QStringLiteral("speak(%1|%2)").arg(text, language.value_or(QString())));
        setSpeaking(true);
    }
    void stop() override
    {
        record(QStringLiteral("stop"));
        setSpeaking(false);
    }
    void setSpeaking(bool speaking)
    {
        if (std::exchange(m_speaking, speaking) != speaking)
            emit isSpeakingChanged();
    }

private:
    bool m_speaking = false;
};

} // namespace qm::test
