// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/view/MeetingSummaryViewModel.h"

#include "core/FailureCause.h"
#include "core/Localization.h"
#include "core/SettingsSectionRequest.h"
#include "core/UserFacingErrorText.h"
#include "core/roles/SpeechSynthesizerControl.h"
#include "core/settings/SettingsKeys.h"
#include "llm/MeetingAssistant.h"
#include "ui/InterfaceLanguage.h"
#include "ui/SettingsWatch.h"

#include <QClipboard>
#include <QGuiApplication>

namespace qm {

namespace {

// Presents the meeting assistant to the sheet without keeping a copy of its state. The getters
// read the assistant, the speech control or the settings when called, and the single changed
// signal, forwarded from each of these sources, makes QML read them again. The actions repeat the
// conditions that decide whether they are offered, so a click that arrives after the state moved
// on does nothing.
const QString modelsSection = u"models"_qs;

} // namespace

MeetingSummaryViewModel::MeetingSummaryViewModel(MeetingAssistant& assistant, SpeechSynthesizerControl* speech,
                                                 UserDefaults& defaults, QObject* parent)
    : QObject(parent),
      m_assistant(assistant),
      m_speech(speech),
      m_defaults(defaults),
      m_settings(new SettingsWatch(defaults, {SettingsKeys::showModelNames.name()}, this))
{
    // The assistant is held by reference and must outlive this object; the speech control is
    // optional and may be null.
    connect(&m_assistant, &MeetingAssistant::changed, this, &MeetingSummaryViewModel::changed);
    if (m_speech)
        connect(m_speech, &SpeechSynthesizerControl::changed, this, &MeetingSummaryViewModel::changed);
    connect(m_settings, &SettingsWatch::changed, this, &MeetingSummaryViewModel::changed);
    // Titles are localized when read, so a language change has to be signalled for the sheet to
    // show the new words.
    InterfaceLanguage::followChanges(this, &MeetingSummaryViewModel::changed);
}

MeetingSummaryViewModel::State MeetingSummaryViewModel::state() const
{
    switch (m_assistant.state()) {
    case MeetingAssistant::State::idle:
        return State::Idle;
    case MeetingAssistant::State::working:
        return State::Working;
    case MeetingAssistant::State::done:
        return State::Done;
    case MeetingAssistant::State::failed:
        return State::Failed;
    }
    return State::Idle;
}

QString MeetingSummaryViewModel::subtitle() const
{
    const QString title = m_assistant.sourceTitle();
    return title.isEmpty() ? localized(u"Summary · decisions · action items"_qs) : title;
}

QString MeetingSummaryViewModel::result() const
{
    return m_assistant.result();
}

QString MeetingSummaryViewModel::failureMessage() const
{
    // Text is given for the failed state only, so a message the assistant may still hold is not
    // shown beside a running or finished brief.
    if (state() != State::Failed)
        return {};
    // Read at each call; m_settings watches this same key, so switching it rewords a failure
    // already on screen.
    const bool showModelNames = SettingsKeys::showModelNames.read(m_defaults);
    // A known cause is said plainly; with model names on, the engine's own
    // words name the model too.
    return userFacingErrorMessage(CausedFailure{m_assistant.failureMessage(), m_assistant.failureCause()},
                                  u"The meeting brief could not be created. Try again."_qs, showModelNames);
}

bool MeetingSummaryViewModel::showsOpenModels() const
{
    return state() == State::Failed && m_assistant.failureCause() == FailureCause::noModel
           && isSettingsSectionAvailable(modelsSection);
}

void MeetingSummaryViewModel::openModels()
{
    if (showsOpenModels())
        requestSettingsSection(modelsSection);
}

bool MeetingSummaryViewModel::coversBeginningOnly() const
{
    // The assistant's flag counts only once the brief is done.
    return state() == State::Done && m_assistant.coversBeginningOnly();
}

bool MeetingSummaryViewModel::showsActions() const
{
    return state() == State::Done;
}

bool MeetingSummaryViewModel::isSpeaking() const
{
    // m_speech is a QPointer, so this is false both when no control was given and after the
    // control is destroyed.
    return m_speech && m_speech->state().isSpeaking;
}

QString MeetingSummaryViewModel::readAloudTitle() const
{
    return isSpeaking() ? localized(u"Stop"_qs) : localized(u"Read aloud"_qs);
}

QString MeetingSummaryViewModel::readAloudIcon() const
{
    return isSpeaking() ? u"stop.fill"_qs : u"speaker.wave.2"_qs;
}

void MeetingSummaryViewModel::copy()
{
    if (!showsActions())
        return;
    // Sends the assistant's current result, read at the moment of the click.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_assistant.result());
}

void MeetingSummaryViewModel::toggleReadAloud()
{
    if (!m_speech)
        return;
    // Tested before showsActions, so reading that is under way can be stopped even while a new
    // brief is being made. Starting needs a finished brief: in the working state a click stops
    // speech but never begins it.
    if (m_speech->state().isSpeaking) {
        m_speech->stop();
        return;
    }
    if (showsActions())
        m_speech->speak(m_assistant.result());
}

} // namespace qm
