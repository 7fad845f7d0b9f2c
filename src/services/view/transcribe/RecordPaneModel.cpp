// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/RecordPaneModel.h"

#include "services/view/transcribe/DictationTrayViewModel.h"
#include "services/view/transcribe/MeetingAudioSectionModel.h"
#include "services/view/transcribe/RecentHistoryStripModel.h"
#include "services/view/transcribe/RecordPaneWindow.h"
#include "services/view/transcribe/VoiceNoteCardModel.h"
#include "core/settings/SettingsKeys.h"
#include "services/view/transcribe/TranscribePaneStatus.h"
#include "services/transcription/TranscriptionStatus.h"
#include "ui/InterfaceLanguage.h"
#include "ui/SettingsWatch.h"

namespace qm {

// Builds the record section's child models from the environment's pointers and derives the
// progress line from the transcription service each time it is read. Dictation, capture, defaults
// and window are dereferenced here and so must be set, while tray, history and transcription are
// tested first. Service, setting and language changes all end in the one changed signal, after
// which the progress properties are read afresh.
RecordPaneModel::RecordPaneModel(const Environment& environment, QObject* parent)
    : QObject(parent),
      m_env(environment),
      m_voiceNote(new VoiceNoteCardModel(*environment.dictation, *environment.defaults, this)),
      m_meetings(new MeetingAudioSectionModel(*environment.capture, *environment.window, this)),
      m_settings(new SettingsWatch(*environment.defaults, {SettingsKeys::showModelNames.name()}, this))
{
    if (m_env.tray)
        m_tray = new DictationTrayViewModel(*m_env.tray, {}, {}, this);
    if (m_env.history) {
        m_recent = new RecentHistoryStripModel(*m_env.history, *m_env.defaults, {}, this);
        // The lambdas capture this local pointer, so they depend on the window and not on the
        // model's members; with the model as context object, the connections end when it is
        // destroyed.
        RecordPaneWindow* window = m_env.window;
        connect(m_recent, &RecentHistoryStripModel::openRequested, this,
                [window](const QUuid& id) { window->openLibraryItem(id); });
        connect(m_recent, &RecentHistoryStripModel::showAllRequested, this, [window] { window->showLibrary(); });
    }
    if (m_env.transcription)
        connect(m_env.transcription, &TranscriptionStatus::stateChanged, this, &RecordPaneModel::changed);
    // The progress text depends on this setting too, so flipping it must signal even though the
    // service's state stayed the same.
    connect(m_settings, &SettingsWatch::changed, this, &RecordPaneModel::changed);
    InterfaceLanguage::followChanges(this, &RecordPaneModel::changed);
}

bool RecordPaneModel::showsProgress() const
{
    // A failed link download is the transcribe pane's and Activity's to
    // show; here it would read as a failure of a recording.
    return m_env.transcription && !m_env.transcription->progressNote().isEmpty()
           && !m_env.transcription->showsLinkFailure();
}

QString RecordPaneModel::progressText() const
{
    // This also guards the pointer: past it the service is known to exist, so the reads below need
    // no test of their own.
    if (!showsProgress())
        return {};
    TranscribePaneStatus status;
    status.progressNote = m_env.transcription->progressNote();
    status.failureCause = m_env.transcription->progressNoteCause();
    status.lastJobFailed = lastJobFailed();
    status.showModelNames = SettingsKeys::showModelNames.read(*m_env.defaults);
    return status.progressText();
}

QuillmarshStatusTone RecordPaneModel::progressTone() const
{
    // Tone and icon test the same flag, so they switch together; without a service the flag is
    // false and both take their informational form.
    return lastJobFailed() ? QuillmarshStatusTone::Danger : QuillmarshStatusTone::Information;
}

QString RecordPaneModel::progressIcon() const
{
    return lastJobFailed() ? QStringLiteral("exclamationmark.triangle.fill") : QStringLiteral("text.bubble.fill");
}

bool RecordPaneModel::lastJobFailed() const
{
    return m_env.transcription && m_env.transcription->lastJobFailed();
}

} // namespace qm
