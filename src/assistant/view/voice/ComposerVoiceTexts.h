// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"
#include "core/roles/DictationControl.h"
#include "services/dictation/AssistantVoiceInputController.h"
#include "ui/QuillmarshStatusTone.h"

#include <QString>

namespace qm::ComposerVoiceTexts {

using MicrophoneState = AssistantVoiceInputController::State;
using DictationState = DictationControl::State;
using DictationBlocker = DictationControl::Blocker;

// A speech failure (the chat microphone's, Listen mode's) as the user reads
// it: while model names are hidden, the sentence of the cause it carries, or
// one plain sentence in place of a message that names an engine, model, file
// or the like; else the message in the interface language.
QString failureText(const CausedFailure& failure, bool showModelNames);

// What the composer says about the chat microphone: the keyboard hints while
// idle, the running step, or the failure (as `failureText`).
QString voiceStatusText(MicrophoneState state, const CausedFailure& failure, bool showModelNames);

// The microphone button's symbol, and its tooltip (also its accessibility
// label): the action a press takes, or the failure.
QString microphoneSymbol(MicrophoneState state);
QString microphoneLabel(MicrophoneState state, const CausedFailure& failure, bool showModelNames);

// The global dictation panel's two lines and its status colour. While idle the
// title is the held key's name (`keyName`) and the detail says whether the
// hotkey works; a dictation that cannot start names its cause (`blocker`),
// so a sound server that is not running never reads as a permission.
QString dictationTitle(DictationState state, DictationBlocker blocker, const QString& keyName);
QString dictationDetail(DictationState state, DictationBlocker blocker, bool globalDictationReady);
QuillmarshStatusTone dictationStatusColor(DictationState state, bool globalDictationReady);

} // namespace qm::ComposerVoiceTexts
