// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/speechvoice/SystemSpeechSynthesizer.h"
#include "support/fakes/CallRecorder.h"

#include <QHash>

namespace qm::test {

// A system voice that makes no sound. It records every utterance and stop as
// "systemVoice.speak(<text>|<voice or default>)" and
// "systemVoice.stop(immediate|word)", speaks until the test ends the
// utterance, and has exactly the voices the test gives it. An immediate stop
// cancels at once; a stop at a word boundary waits for cancelAtWordBoundary().
class FakeSystemSpeechSynthesizer final : public SystemSpeechSynthesizer, public CallRecorder {
public:
    explicit FakeSystemSpeechSynthesizer(std::shared_ptr<QStringList> journal = {})
        : CallRecorder("systemVoice", journal)
    {
    }

    // Voice identifiers by exact language ("en-US", "ru").
    QHash<QString, QString> voices;
    QList<SystemUtterance> utterances;

    void setDelegate(Delegate* delegate) override { m_delegate = delegate; }
    bool isSpeaking() const override { return m_speaking; }
    bool isPaused() const override { return false; }
    std::optional<QString> voiceForLanguage(const QString& language) const override
    {
        const auto voice = voices.constFind(language);
        return voice == voices.constEnd() ? std::nullopt : std::optional(*voice);
    }
    void speak(const SystemUtterance& utterance) override
    {
        record(QStringLiteral("speak(%1|%2)").arg(utterance.text, utterance.voiceIdentifier.value_or(u"default"_qs)));
        utterances.append(utterance);
        m_speaking = true;
    }
    void stopSpeaking(StopBoundary boundary) override
    {
        const bool immediate = boundary == StopBoundary::immediate;
        record(immediate ? QStringLiteral("stop(immediate)") : QStringLiteral("stop(word)"));
        if (immediate && m_speaking)
            end(&Delegate::didCancel);
    }

    // The sound of the current utterance begins.
    void start()
    {
        if (m_delegate)
            m_delegate->didStart();
    }
    void finish() { end(&Delegate::didFinish); }
    void cancelAtWordBoundary() { end(&Delegate::didCancel); }

private:
    void end(void (Delegate::*call)())
    {
        m_speaking = false;
        if (m_delegate)
            (m_delegate->*call)();
    }

    Delegate* m_delegate = nullptr;
    bool m_speaking = false;
};

} // namespace qm::test
