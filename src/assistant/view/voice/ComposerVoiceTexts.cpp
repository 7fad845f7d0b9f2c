// SPDX-License-Identifier: GPL-3.0-or-later
#include "ComposerVoiceTexts.h"

#include "core/Localization.h"
#include "core/FailureCause.h"
#include "core/UserFacingErrorText.h"

namespace qm::ComposerVoiceTexts {

// Chooses the words, symbols and colour of the composer's voice pieces from plain values, keeping
// no state. Each function switches over a state, and the idle case leaves the switch for the
// return at the end, which also serves as the fallback for a value outside the enum. The
// microphone's failed state goes through `failureText`, so the button's label and the status row
// word a failure alike.
QString failureText(const CausedFailure& failure, bool showModelNames)
{
    // A known cause wins without a look at the message. With model names shown, the cause is
    // passed over and the message itself appears.
    if (failure.cause && !showModelNames)
        return failureCauseText(*failure.cause);
    const QString shown = localized(failure.message);
    // The check runs on the localized text, the very words that would be shown, not on the message
    // as it arrived.
    if (!showModelNames && containsTechnicalDetail(shown))
        return localized(QStringLiteral("Speech model could not be prepared."));
    return shown;
}

QString voiceStatusText(MicrophoneState state, const CausedFailure& failure, bool showModelNames)
{
    switch (state) {
    case MicrophoneState::recording: return localized(QStringLiteral("Recording microphone locally…"));
    case MicrophoneState::transcribing: return localized(QStringLiteral("Transcribing voice locally…"));
    case MicrophoneState::failed: return failureText(failure, showModelNames);
    case MicrophoneState::idle: break;
    }
    return localized(QStringLiteral(
        "Return to send · Shift-Return for a new line · « / » — quick commands · mic — say it aloud"));
}

QString microphoneSymbol(MicrophoneState state)
{
    switch (state) {
    case MicrophoneState::recording: return QStringLiteral("stop.fill");
    case MicrophoneState::transcribing: return QStringLiteral("waveform");
    case MicrophoneState::idle:
    // A failure keeps the plain microphone symbol; it is told by the label and the status text
    // instead.
    case MicrophoneState::failed: break;
    }
    return QStringLiteral("mic.fill");
}

QString microphoneLabel(MicrophoneState state, const CausedFailure& failure, bool showModelNames)
{
    switch (state) {
    case MicrophoneState::recording: return localized(QStringLiteral("Stop and transcribe"));
    case MicrophoneState::transcribing: return localized(QStringLiteral("Transcribing locally"));
    case MicrophoneState::failed: return failureText(failure, showModelNames);
    case MicrophoneState::idle: break;
    }
    return localized(QStringLiteral("Dictate locally"));
}

namespace {

QString blockedTitle(DictationBlocker blocker)
{
    switch (blocker) {
    case DictationBlocker::soundServerUnreachable: return localized(QStringLiteral("No sound server"));
    case DictationBlocker::microphoneUnavailable: return localized(QStringLiteral("Microphone unavailable"));
    // Permission shares the closing return, so a blocker without a case of its own also reads as a
    // permission matter.
    case DictationBlocker::permission: break;
    }
    return localized(QStringLiteral("Dictation needs permission"));
}

QString blockedDetail(DictationBlocker blocker)
{
    switch (blocker) {
    case DictationBlocker::soundServerUnreachable:
        return localized(QStringLiteral("Start the desktop's sound service"));
    case DictationBlocker::microphoneUnavailable:
        return localized(QStringLiteral("Choose another in Settings"));
    case DictationBlocker::permission: break;
    }
    return localized(QStringLiteral("Open Settings to finish setup"));
}

} // namespace

QString dictationTitle(DictationState state, DictationBlocker blocker, const QString& keyName)
{
    switch (state) {
    case DictationState::listening: return localized(QStringLiteral("Global dictation is recording"));
    case DictationState::transcribing: return localized(QStringLiteral("Global dictation is transcribing"));
    case DictationState::permissionNeeded: return blockedTitle(blocker);
    case DictationState::idle: break;
    }
    // Returned as given: the caller passes the name ready to show, so it is not localized here.
    return keyName;
}

QString dictationDetail(DictationState state, DictationBlocker blocker, bool globalDictationReady)
{
    switch (state) {
    case DictationState::listening: return localized(QStringLiteral("Release to insert text"));
    case DictationState::transcribing: return localized(QStringLiteral("Processing locally…"));
    case DictationState::permissionNeeded: return blockedDetail(blocker);
    case DictationState::idle: break;
    }
    // Readiness counts only while idle; the running and blocked states have returned their own
    // line above.
    return globalDictationReady ? localized(QStringLiteral("hold and speak"))
                                : localized(QStringLiteral("Hotkey is not ready"));
}

// Readiness decides the colour only while idle: idle and ready gives Success, idle and not ready
// gives Warning. Permission needed gives Danger even if the hotkey is ready.
QuillmarshStatusTone dictationStatusColor(DictationState state, bool globalDictationReady)
{
    switch (state) {
    case DictationState::listening:
    case DictationState::permissionNeeded: return QuillmarshStatusTone::Danger;
    case DictationState::transcribing: return QuillmarshStatusTone::Warning;
    case DictationState::idle: break;
    }
    return globalDictationReady ? QuillmarshStatusTone::Success : QuillmarshStatusTone::Warning;
}

} // namespace qm::ComposerVoiceTexts
