// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/types/SpeechLanguageSupport.h"
#include "support/fakes/FakeAdaptiveSetupControl.h"

#include <memory>
#include <optional>

namespace qm::test {

// What the settings' claims about the speech engines are checked against:
// the English-only system recogniser, a Whisper model that detects the
// language, and no engine at all.
inline SpeechLanguageSupport englishOnlySpeech()
{
    SpeechLanguageSupport support;
    support.isKnown = true;
    support.installed = {LanguageChoice::en};
    support.automaticLanguage = LanguageChoice::en;
    return support;
}

inline SpeechLanguageSupport detectingSpeech()
{
    SpeechLanguageSupport support = englishOnlySpeech();
    support.installed = {LanguageChoice::en, LanguageChoice::ru, LanguageChoice::es};
    support.detectsLanguage = true;
    return support;
}

inline SpeechLanguageSupport noSpeechEngine()
{
    SpeechLanguageSupport support;
    support.isKnown = true;
    return support;
}

// A setup that publishes `support`; none (no setup given) for none.
inline std::shared_ptr<FakeAdaptiveSetupControl> setupPublishing(const std::optional<SpeechLanguageSupport>& support)
{
    if (!support)
        return nullptr;
    auto setup = std::make_shared<FakeAdaptiveSetupControl>();
    AdaptiveSetupControl::State state;
    state.speechLanguages = *support;
    setup->publish(state);
    return setup;
}

} // namespace qm::test
