// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/voice/ReadAloudLocalVoice.h"

namespace qm {

// Stands in while the build cannot speak with the local voice: every request
// fails at once, so the router reads it with the system voice.
class MissingLocalVoice final : public ReadAloudLocalVoice {
public:
    SupertonicState state() const override { return SupertonicState::idle; }
    void speak(const QString&, const QString&, const QString&, double, int) override;
    void stop() override {}
    void setStateObserver(StateObserver observer) override { m_observer = std::move(observer); }

private:
    StateObserver m_observer;
};

} // namespace qm
