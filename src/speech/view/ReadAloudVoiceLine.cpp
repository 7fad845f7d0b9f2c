// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/view/ReadAloudVoiceLine.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"

namespace qm {

namespace {

// Works out which voice the bar names and why. The shown engine is compared with the selected one,
// kind() sorts a difference into fallback, error or hint, and text() words the outcome. With
// "qwen3tts" selected and "supertonic" active, a readiness reason gives fallback, while
// engineFailed with an error text gives error.
bool isReadinessReason(const std::optional<SpeechFallbackReason>& reason)
{
    return reason && reason->reasonCase() != SpeechFallbackReason::Case::engineFailed;
}

} // namespace

QString ReadAloudVoiceLine::shownEngine() const
{
    // With no active engine the selected one stands in, so a leftover fallback or error is not
    // shown then.
    return activeEngine.value_or(selectedEngine);
}

QString ReadAloudVoiceLine::voiceLabel() const
{
    // Engine keys are compared whole; the two model names are shown as they are.
    const QString engine = shownEngine();
    if (engine == u"qwen3tts")
        return showModelNames ? QStringLiteral("Qwen3-TTS") : localized("Studio voice");
    if (engine == u"supertonic")
        return showModelNames ? QStringLiteral("Supertonic 3") : localized("Instant neural voice");
    // Every other key, an empty one included, ends here.
    return localized("system voice");
}

bool ReadAloudVoiceLine::showsFallbackVoice() const
{
    return shownEngine() != selectedEngine;
}

ReadAloudVoiceLine::Kind ReadAloudVoiceLine::kind() const
{
    if (!showsFallbackVoice())
        return Kind::hint;
    // Tested before the error, so a readiness reason wins when both are set.
    if (isReadinessReason(lastFallback))
        return Kind::fallback;
    // An empty error text counts as no error.
    if (lastError && !lastError->isEmpty())
        return Kind::error;
    return Kind::hint;
}

bool ReadAloudVoiceLine::needsSetup() const
{
    return kind() == Kind::fallback;
}

QString ReadAloudVoiceLine::text(const UserDefaults& defaults) const
{
    switch (kind()) {
    case Kind::fallback:
        // kind() gives fallback only when lastFallback holds a value, so it can be dereferenced
        // here.
        return formatPlaceholders(localized("Reading with the stand-in voice (%@) — %@"),
                                  {voiceLabel(), lastFallback->message(defaults)});
    case Kind::error:
        if (showModelNames)
            return formatPlaceholders(localized("Fell back to %@: %@"), {voiceLabel(), *lastError});
        return localized("The selected voice could not start; the stand-in voice is playing.");
    case Kind::hint:
        break;
    }
    return voiceLabel() + QStringLiteral(" · ") + localized("voice is chosen in Settings → Models & Quality");
}

} // namespace qm
