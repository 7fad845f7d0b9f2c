// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/LastJobCardModel.h"

#include "core/Localization.h"
#include "core/settings/SettingsKeys.h"
#include "services/media/VideoDownloadController.h"
#include "services/view/transcribe/TranscribePaneStatus.h"
#include "services/transcription/TranscriptionJobs.h"
#include "services/transcription/TranscriptionStatus.h"
#include "ui/InterfaceLanguage.h"
#include "ui/SettingsWatch.h"

namespace qm {

LastJobCardModel::LastJobCardModel(TranscriptionStatus& status, TranscriptionJobs& jobs,
                                   VideoDownloadController& video, UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_status(status)
    , m_jobs(jobs)
    , m_video(video)
    , m_defaults(defaults)
{
    m_watch = new SettingsWatch(m_defaults, {SettingsKeys::showModelNames.name()}, this);
    connect(m_watch, &SettingsWatch::changed, this, &LastJobCardModel::changed);
    connect(&m_status, &TranscriptionStatus::stateChanged, this, &LastJobCardModel::changed);
    connect(&m_video, &VideoDownloadController::changed, this, &LastJobCardModel::changed);
    InterfaceLanguage::followChanges(this, &LastJobCardModel::changed);
}

bool LastJobCardModel::isJobActive() const
{
    return m_status.isBusy() || m_status.isRemoteDownloading() || m_video.isWorking();
}

bool LastJobCardModel::hasJobFailure() const
{
    return m_video.isError() || m_status.lastJobFailed();
}

bool LastJobCardModel::shown() const
{
    if (isJobActive())
        return true;
    return !m_status.progressNote().isEmpty() || m_video.isError() || !m_video.statusNote().isEmpty();
}

QuillmarshStatusTone LastJobCardModel::tone() const
{
    if (isJobActive())
        return QuillmarshStatusTone::Information;
    if (hasJobFailure())
        return QuillmarshStatusTone::Danger;
    if (m_status.lastJobFoundNoSpeech())
        return QuillmarshStatusTone::Warning;
    return QuillmarshStatusTone::Success;
}

QString LastJobCardModel::symbol() const
{
    if (isJobActive())
        return u"waveform"_qs;
    if (hasJobFailure())
        return u"exclamationmark.triangle.fill"_qs;
    if (m_status.lastJobFoundNoSpeech())
        return u"waveform.slash"_qs;
    return u"checkmark.circle.fill"_qs;
}

QString LastJobCardModel::title() const
{
    if (!isJobActive())
        return localized(u"Last job"_qs);
    return localized(m_status.isRemoteDownloading() ? u"Downloading audio…"_qs : u"Working…"_qs);
}

QString LastJobCardModel::statusTitle() const
{
    TranscribePaneStatus status;
    status.videoWorking = m_video.isWorking();
    status.videoFailed = m_video.isError();
    status.videoNote = m_video.statusNote();
    status.busy = m_status.isBusy();
    status.loadingModel = m_status.isLoadingModel();
    status.lastJobFailed = m_status.lastJobFailed();
    status.progressNote = m_status.progressNote();
    status.failureCause = m_status.progressNoteCause();
    status.showModelNames = SettingsKeys::showModelNames.read(m_defaults);
    return status.title();
}

bool LastJobCardModel::showsTranscriptionControl() const
{
    return isJobActive() && (m_status.isRemoteDownloading() || m_status.isBusy());
}

QString LastJobCardModel::transcriptionControlTitle() const
{
    if (m_status.isRemoteDownloading())
        return localized(u"Cancel"_qs);
    return localized(m_status.cancelRequested() ? u"Stopping…"_qs : u"Stop"_qs);
}

bool LastJobCardModel::transcriptionControlEnabled() const
{
    // A second press could not stop anything more: the first is on its way.
    return m_status.isRemoteDownloading() || !m_status.cancelRequested();
}

QString LastJobCardModel::transcriptionControlHelp() const
{
    return localized(m_status.isRemoteDownloading() ? u"Stop this download"_qs : u"Stop this transcription"_qs);
}

bool LastJobCardModel::showsVideoCancel() const
{
    return m_video.isWorking();
}

bool LastJobCardModel::videoCancelEnabled() const
{
    return m_video.hasRunningHelper();
}

QString LastJobCardModel::videoCancelHelp() const
{
    return localized(m_video.hasRunningHelper() ? u"Stop saving this video"_qs
                                                : u"Checking the link — nothing to cancel yet"_qs);
}

QString LastJobCardModel::cancelTitle() const
{
    return localized(u"Cancel"_qs);
}

QString LastJobCardModel::dismissHelp() const
{
    return localized(u"Dismiss"_qs);
}

void LastJobCardModel::stopTranscription()
{
    if (m_status.isRemoteDownloading())
        m_jobs.cancelRemote();
    else if (m_status.isBusy() && !m_status.cancelRequested())
        m_jobs.cancel();
}

void LastJobCardModel::cancelVideoSave()
{
    m_video.cancel();
}

void LastJobCardModel::dismiss()
{
    m_status.setProgressNote(QString());
    m_status.setLastJobFailed(false);
    m_video.clearStatus();
}

} // namespace qm
