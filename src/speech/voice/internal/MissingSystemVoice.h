// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/speechvoice/SystemSpeechSynthesizer.h"

namespace qm {

// Stands in while the build has no system voice: says so once in the log
// and ends every utterance at once, unheard.
class MissingSystemVoice final : public SystemSpeechSynthesizer {
public:
    void setDelegate(Delegate* delegate) override { m_delegate = delegate; }
    bool isSpeaking() const override { return false; }
    bool isPaused() const override { return false; }
    std::optional<QString> voiceForLanguage(const QString&) const override { return std::nullopt; }
    void speak(const SystemUtterance& utterance) override;
    void stopSpeaking(StopBoundary) override {}

private:
    Delegate* m_delegate = nullptr;
};

} // namespace qm
