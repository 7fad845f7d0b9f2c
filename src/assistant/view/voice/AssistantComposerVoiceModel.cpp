// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantComposerVoiceModel.h"

#include "ComposerVoiceTexts.h"
#include "core/roles/DictationControl.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/DictationKeyName.h"
#include "platform/UserDefaults.h"
#include "services/dictation/AssistantVoiceInputController.h"
#include "ui/InterfaceLanguage.h"
#include "ui/SettingsWatch.h"

namespace qm {

namespace {

using MicrophoneState = AssistantVoiceInputController::State;

} // namespace

// Turns the state of the chat's microphone, the global dictation and two settings into the values
// the composer shows. Nothing shown is cached: the getters ask the sources again and pass the
// answers to ComposerVoiceTexts, so a source's change only has to raise `changed`. The one state
// kept here is whether an answer is being written, which bars the microphone. Recognised text
// takes its own way out, through `transcriptRecognized`.
AssistantComposerVoiceModel::AssistantComposerVoiceModel(AssistantVoiceInputController* microphone,
                                                         UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_microphone(microphone)
    , m_defaults(defaults)
{
    // Without a microphone there is nothing to follow, and `m_microphone` stays null, which the
    // getters read as idle.
    if (microphone) {
        connect(microphone, &AssistantVoiceInputController::changed, this, &AssistantComposerVoiceModel::changed);
        connect(microphone, &AssistantVoiceInputController::transcriptChanged, this, [this] {
            // A new recording first empties the transcript: only a recognised
            // text goes on, so the same words spoken twice arrive twice.
            if (m_microphone && !m_microphone->transcript().isEmpty())
                emit transcriptRecognized(m_microphone->transcript());
        });
    }
    // The watch is a child of this model and is destroyed with it. The two keys feed the failure
    // texts and the idle dictation title.
    connect(new SettingsWatch(m_defaults, {SettingsKeys::showModelNames.name(), SettingsKeys::hotkeyModifierRaw.name()},
                              this),
            &SettingsWatch::changed, this, &AssistantComposerVoiceModel::changed);
    InterfaceLanguage::followChanges(this, [this] { emit changed(); });
}

void AssistantComposerVoiceModel::observeDictation(DictationControl* dictation)
{
    // The old controller must be let go first, or its changes would still be announced here, and
    // observing the same one twice would announce each change twice. A controller already
    // destroyed reads as null and has taken its connections with it.
    if (m_dictation)
        disconnect(m_dictation, nullptr, this, nullptr);
    m_dictation = dictation;
    if (dictation)
        connect(dictation, &DictationControl::changed, this, &AssistantComposerVoiceModel::changed);
    // Sent for null too, since the panel then falls back to idle with the hotkey not ready.
    emit changed();
}

void AssistantComposerVoiceModel::setGenerating(bool generating)
{
    // A repeated value stays silent, so the owner may call this on every change of its store.
    if (generating == m_generating)
        return;
    m_generating = generating;
    emit changed();
}

int AssistantComposerVoiceModel::microphoneState() const
{
    return m_microphone ? m_microphone->stateValue() : static_cast<int>(MicrophoneState::idle);
}

bool AssistantComposerVoiceModel::recording() const
{
    return m_microphone && m_microphone->state() == MicrophoneState::recording;
}

bool AssistantComposerVoiceModel::failed() const
{
    return m_microphone && m_microphone->state() == MicrophoneState::failed;
}

QString AssistantComposerVoiceModel::microphoneSymbol() const
{
    return ComposerVoiceTexts::microphoneSymbol(static_cast<MicrophoneState>(microphoneState()));
}

QString AssistantComposerVoiceModel::microphoneLabel() const
{
    // With no microphone the state is idle, and the idle label does not use the failure, so an
    // empty one will do.
    const CausedFailure failure = m_microphone ? m_microphone->failure() : CausedFailure{};
    return ComposerVoiceTexts::microphoneLabel(static_cast<MicrophoneState>(microphoneState()), failure,
                                               showModelNames());
}

QString AssistantComposerVoiceModel::statusText() const
{
    const CausedFailure failure = m_microphone ? m_microphone->failure() : CausedFailure{};
    return ComposerVoiceTexts::voiceStatusText(static_cast<MicrophoneState>(microphoneState()), failure,
                                               showModelNames());
}

bool AssistantComposerVoiceModel::showsStatusRow() const
{
    return microphoneState() != static_cast<int>(MicrophoneState::idle);
}

bool AssistantComposerVoiceModel::microphoneEnabled() const
{
    return m_microphone && !m_generating;
}

QString AssistantComposerVoiceModel::dictationTitle() const
{
    const DictationControl::State state = m_dictation ? m_dictation->state() : DictationControl::State::idle;
    const DictationControl::Blocker blocker = m_dictation ? m_dictation->blocker() : DictationControl::Blocker::permission;
    return ComposerVoiceTexts::dictationTitle(state, blocker,
                                              dictationKeyName(SettingsKeys::hotkeyModifierRaw.read(m_defaults)));
}

QString AssistantComposerVoiceModel::dictationDetail() const
{
    const DictationControl::State state = m_dictation ? m_dictation->state() : DictationControl::State::idle;
    const DictationControl::Blocker blocker = m_dictation ? m_dictation->blocker() : DictationControl::Blocker::permission;
    return ComposerVoiceTexts::dictationDetail(state, blocker, globalDictationReady());
}

int AssistantComposerVoiceModel::dictationTone() const
{
    const DictationControl::State state = m_dictation ? m_dictation->state() : DictationControl::State::idle;
    // With no controller the state is idle and readiness false, which gives Warning.
    return static_cast<int>(ComposerVoiceTexts::dictationStatusColor(state, globalDictationReady()));
}

void AssistantComposerVoiceModel::toggle()
{
    if (!microphoneEnabled())
        return;
    // The press is carried out later, from the event loop, so the microphone may be gone by then:
    // the guarded copy turns null in that case. With this model as the context, a queued press is
    // dropped if the model itself is destroyed first.
    QPointer<AssistantVoiceInputController> microphone = m_microphone;
    QMetaObject::invokeMethod(
        this,
        [this, microphone] {
            // An answer that started meanwhile keeps the microphone as it is.
            if (microphone && !m_generating)
                microphone->toggle();
        },
        Qt::QueuedConnection);
}

bool AssistantComposerVoiceModel::showModelNames() const
{
    return SettingsKeys::showModelNames.read(m_defaults);
}

bool AssistantComposerVoiceModel::globalDictationReady() const
{
    return m_dictation && m_dictation->globalDictationReady();
}

} // namespace qm
