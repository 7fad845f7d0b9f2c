// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/MeetingAudioSectionModel.h"

#include "services/view/transcribe/MeetingApps.h"
#include "services/view/transcribe/RecordPaneWindow.h"
#include "services/view/transcribe/SystemAudioRecordingCardModel.h"
#include "core/Localization.h"
#include "services/capture/SystemAudioCaptureController.h"
#include "ui/InterfaceLanguage.h"

namespace qm {

// Shows the capture controller's state to the record pane and turns button presses into capture
// starts. No capture state is copied: the getters ask the controller each time, and its signals,
// like a language change, all end in the single `changed` signal that makes QML read the
// properties again. A start goes through only while nothing records, and for a named program only
// while that program runs. The controller and the window are held by reference, so both must
// outlive this object.
MeetingAudioSectionModel::MeetingAudioSectionModel(SystemAudioCaptureController& capture, RecordPaneWindow& window,
                                                   QObject* parent)
    : QObject(parent), m_capture(capture), m_window(window), m_recordingCard(new SystemAudioRecordingCardModel(capture, this))
{
    using Capture = SystemAudioCaptureController;
    // The loop works only because the three signals share one member pointer type; a signal with
    // other parameters needs its own connect.
    for (auto signal : {&Capture::isRecordingChanged, &Capture::noteChanged, &Capture::runningBundleIDsChanged})
        connect(&m_capture, signal, this, &MeetingAudioSectionModel::changed);
    InterfaceLanguage::followChanges(this, &MeetingAudioSectionModel::changed);
}

bool MeetingAudioSectionModel::isCapturing() const
{
    return m_capture.isRecording();
}

bool MeetingAudioSectionModel::zoomRunning() const
{
    return m_capture.isAnyRunning(MeetingApps::zoomIDs());
}

QString MeetingAudioSectionModel::zoomTooltip() const
{
    return zoomRunning() ? localized("Record Zoom's audio") : localized("Launch Zoom first");
}

bool MeetingAudioSectionModel::teamsRunning() const
{
    return m_capture.isAnyRunning(MeetingApps::teamsIDs());
}

QString MeetingAudioSectionModel::teamsTooltip() const
{
    return teamsRunning() ? localized("Record Microsoft Teams' audio") : localized("Launch Microsoft Teams first");
}

bool MeetingAudioSectionModel::showsNote() const
{
    return !m_capture.note().isEmpty();
}

QString MeetingAudioSectionModel::note() const
{
    return m_capture.note();
}

QuillmarshStatusTone MeetingAudioSectionModel::noteTone() const
{
    // The tone and the icon below test the same flag, so a failure gets both the Danger tone and
    // the triangle.
    return m_capture.noteIsFailure() ? QuillmarshStatusTone::Danger : QuillmarshStatusTone::Information;
}

QString MeetingAudioSectionModel::noteIcon() const
{
    return m_capture.noteIsFailure() ? QStringLiteral("exclamationmark.triangle.fill")
                                     : QStringLiteral("info.circle.fill");
}

void MeetingAudioSectionModel::recordZoom()
{
    // Asked again at the press, since the program may have quit after the button was last drawn;
    // the press then does nothing.
    if (zoomRunning())
        startMeetingCapture(MeetingApps::zoomIDs(), MeetingApps::zoomLabel());
}

void MeetingAudioSectionModel::recordTeams()
{
    if (teamsRunning())
        startMeetingCapture(MeetingApps::teamsIDs(), MeetingApps::teamsLabel());
}

void MeetingAudioSectionModel::recordAllSystemAudio()
{
    // The controller's toggle stops a running capture: these buttons only start.
    if (!m_capture.isRecording())
        m_capture.toggleAllSystemAudio();
}

void MeetingAudioSectionModel::openAppAudioPicker()
{
    m_window.openAppAudioPicker();
}

void MeetingAudioSectionModel::clearNote()
{
    m_capture.clearNote();
}

void MeetingAudioSectionModel::startMeetingCapture(const QStringList& ids, const QString& label)
{
    // A press during a capture has to be dropped here, because passing it on to the toggle would
    // end that recording.
    if (!m_capture.isRecording())
        m_capture.toggle(ids, label);
}

} // namespace qm
