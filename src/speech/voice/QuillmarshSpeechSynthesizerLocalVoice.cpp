// SPDX-License-Identifier: GPL-3.0-or-later
// The local neural voice: a request goes to the shared local voice, whose
// states then drive the published state; its failure is read by the system
// voice instead.
#include "speech/voice/QuillmarshSpeechSynthesizer.h"

#include "core/QuillmarshLog.h"
#include "core/settings/SettingsKeys.h"
#include "speech/voice/ReadAloudLanguage.h"
#include "base/text/Graphemes.h"

#include <algorithm>

namespace qm {

// Picks the language and voice for a local reading and turns the voice's states into the speaking
// flag, the active engine and the last error. speakLocalRequest clears the previous outcome, then
// startLocalVoice stores m_supertonicRequest and calls speak(). handleLocalVoiceState uses that
// stored request to tell a reading in progress from a voice that is only being loaded. The request
// ends when idle or ready follows speaking, or when an error passes it to fallBackFromLocalVoice.
QString QuillmarshSpeechSynthesizer::localVoiceLanguage(const QString& text, const std::optional<QString>& hint) const
{
    const QString setting = SettingsKeys::supertonicLang.read(defaults());
    if (setting != u"auto")
        return setting;
    // An explicit setting is returned as stored; only a hint or a detected locale is cut, so
    // "ru-RU" becomes "ru".
    return (hint ? *hint : readAloudLanguage(text)).left(2);
}

void QuillmarshSpeechSynthesizer::speakLocalRequest(const QString& text, const std::optional<QString>& hint)
{
    if (!m_streamChunks.isEmpty())
        stopAllOutput();
    setLastError(std::nullopt);
    setLastFallback(std::nullopt);
    recordUsage(u"supertonic"_qs, graphemeCount(text), std::nullopt);
    setIsSpeaking(true);
    setActiveEngine(u"supertonic"_qs);
    startLocalVoice(text, hint);
}

void QuillmarshSpeechSynthesizer::startLocalVoice(const QString& text, const std::optional<QString>& hint)
{
    const QString language = localVoiceLanguage(text, hint);
    // Stored before speak(), because a loading state is published, and an error falls back, only
    // while a request is held.
    m_supertonicRequest = LocalVoiceRequest{text, hint};
    // Any value but "M" counts as "F", and the index is clamped to 1..5, so "M" with a stored 9
    // gives "M5".
    const QString gender = SettingsKeys::supertonicGender.read(defaults()) == u"M" ? u"M"_qs : u"F"_qs;
    const QString voiceID =
        gender + QString::number(std::clamp<qint64>(SettingsKeys::supertonicVoiceIndex.read(defaults()), 1, 5));
    m_localVoice->speak(text, language, voiceID, SettingsKeys::supertonicSpeed.read(defaults()),
                        int(SettingsKeys::supertonicSteps.read(defaults())));
}

void QuillmarshSpeechSynthesizer::handleLocalVoiceState(SupertonicState state, const QString& errorMessage)
{
    switch (state) {
    case SupertonicState::downloading:
    case SupertonicState::loading:
        if (m_supertonicRequest) {
            setIsSpeaking(true);
            setActiveEngine(u"supertonic"_qs);
        }
        break;
    case SupertonicState::speaking:
        setIsSpeaking(true);
        setActiveEngine(u"supertonic"_qs);
        break;
    case SupertonicState::error:
        setIsSpeaking(false);
        setLastError(errorMessage);
        if (m_supertonicRequest)
            fallBackFromLocalVoice(errorMessage);
        break;
    case SupertonicState::idle:
    case SupertonicState::ready:
        // Only an idle or ready state that follows speaking ends the request. In loading, ready,
        // speaking, the ready state keeps it, so the check below leaves the speaking flag up.
        if (m_previousSupertonicWasSpeaking)
            m_supertonicRequest.reset();
        // The flag and engine are shared with the other voices, so they are cleared only when none
        // of them is active.
        if (!m_synth->isSpeaking() && !m_player && m_streamChunks.isEmpty() && !m_supertonicRequest) {
            setIsSpeaking(false);
            setActiveEngine(std::nullopt);
        }
        break;
    }
    // Updated after the switch, so the cases above still see the previous state.
    m_previousSupertonicWasSpeaking = state == SupertonicState::speaking;
}

void QuillmarshSpeechSynthesizer::fallBackFromLocalVoice(const QString& errorMessage)
{
    // The caller must have checked that a request is held. It is copied and cleared before the
    // system voice starts, so a repeated error state cannot fall back twice.
    const LocalVoiceRequest request = *m_supertonicRequest;
    m_supertonicRequest.reset();
    QuillmarshLog::app.error(u"Speech: Supertonic failed (%1) — falling back to system voice"_qs.arg(errorMessage));
    // The usage event reports the failed operation; it is reported only there,
    // so one failure is counted once.
    recordUsage(u"system"_qs, graphemeCount(request.text), SpeechFallbackReason::engineFailed({}));
    speakWithSystemVoice(request.text, request.hint);
}

} // namespace qm
