// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/TranscribePaneModel.h"

#include "base/RequiredCollaborator.h"
#include "core/Localization.h"
#include "platform/UserDefaults.h"
#include "services/sources/ChannelBatchController.h"
#include "services/media/HelperLocation.h"
#include "services/media/MediaExtensions.h"
#include "services/media/VideoDownloadController.h"
#include "services/transcription/TranscriptionJobs.h"
#include "services/transcription/TranscriptionStatus.h"
#include "services/view/DownloadOptionsSheetModel.h"
#include "services/view/DownloadedResultCardModel.h"
#include "services/view/TranscriptionQueueViewModel.h"
#include "services/view/transcribe/LastJobCardModel.h"
#include "services/view/transcribe/RecentHistoryStripModel.h"
#include "core/SettingsSectionRequest.h"
#include "services/view/transcribe/TranscribePaneWindow.h"
#include "ui/InterfaceLanguage.h"

#include <QFileInfo>
#include <QUrl>

namespace qm {

namespace {

UserDefaults& defaultsOf(const TranscribePaneEnvironment& env)
{
    return requiredCollaborator(env.defaults, "TranscribePaneModel", "defaults");
}

// The raw value of the Automation pane of Settings.
const auto automationSection = u"automation"_qs;

} // namespace

TranscribePaneModel::TranscribePaneModel(TranscribePaneEnvironment environment, TranscribePaneWindow& window,
                                         QObject* parent)
    : QObject(parent)
    , m_env(environment)
    , m_window(window)
{
    TranscriptionStatus& status = *m_env.transcription;
    VideoDownloadController& video = *m_env.videoDownload;
    m_lastJob = new LastJobCardModel(status, *m_env.transcriptionJobs, video, defaultsOf(m_env), this);
    m_recent = new RecentHistoryStripModel(*m_env.history, defaultsOf(m_env), m_env.now, this);
    m_savedVideo = new DownloadedResultCardModel(video, m_env.fileManager, this);
    m_queue = new TranscriptionQueueViewModel(*m_env.channelBatch, *m_env.history, false, this);

    connect(m_recent, &RecentHistoryStripModel::openRequested, this,
            [this](const QUuid& id) { m_window.openLibraryItem(id); });
    connect(m_recent, &RecentHistoryStripModel::showAllRequested, this, &TranscribePaneModel::showLibrary);
    connect(&status, &TranscriptionStatus::stateChanged, this, &TranscribePaneModel::changed);
    connect(&video, &VideoDownloadController::changed, this, &TranscribePaneModel::changed);
    connect(m_env.channelBatch, &ChannelBatchController::changed, this, &TranscribePaneModel::changed);
    connect(&m_window, &TranscribePaneWindow::urlInputChanged, this, &TranscribePaneModel::changed);
    connect(&m_window, &TranscribePaneWindow::formatPickerChanged, this, &TranscribePaneModel::followFormatPicker);
    InterfaceLanguage::followChanges(this, [this] {
        emit textsChanged();
        emit changed();
    });
    followFormatPicker();
}

TranscribePaneModel::~TranscribePaneModel() = default;

// --- the link row ---------------------------------------------------------------

QString TranscribePaneModel::urlInput() const
{
    return m_window.urlInput();
}

void TranscribePaneModel::setUrlInput(const QString& text)
{
    if (text != m_window.urlInput())
        m_window.setUrlInput(text);
}

bool TranscribePaneModel::hasText() const
{
    return !m_window.urlInput().trimmed().isEmpty();
}

bool TranscribePaneModel::showsSaveVideo() const
{
    const QString suffix = QFileInfo(QUrl(m_window.urlInput().trimmed()).path()).suffix().toLower();
    return hasText() && !audioFileExtensions().contains(suffix);
}

bool TranscribePaneModel::showsStopDownload() const
{
    return m_env.transcription->isRemoteDownloading() || m_env.videoDownload->isWorking();
}

bool TranscribePaneModel::saveVideoEnabled() const
{
    return !m_env.videoDownload->isWorking();
}

bool TranscribePaneModel::transcribeEnabled() const
{
    return hasText() && !showsStopDownload();
}

QString TranscribePaneModel::transcribeHelp() const
{
    return hasText() ? localized(u"Transcribe this URL (⏎)"_qs) : linkPlaceholder();
}

void TranscribePaneModel::chooseFiles()
{
    m_window.chooseFilesToTranscribe();
}

void TranscribePaneModel::submitLink()
{
    // Return submits even while a download runs; the window decides.
    m_window.submitLink();
}

void TranscribePaneModel::downloadLink()
{
    m_window.downloadLink();
}

void TranscribePaneModel::clearLink()
{
    setUrlInput(QString());
}

void TranscribePaneModel::stopLinkDownload()
{
    // Both checks stand alone: a video save and a link's download can run together.
    if (m_env.videoDownload->isWorking())
        m_env.videoDownload->cancel();
    if (m_env.transcription->isRemoteDownloading())
        m_env.transcriptionJobs->cancelRemote();
}

// --- the format picker ----------------------------------------------------------

void TranscribePaneModel::followFormatPicker()
{
    const bool shown = m_window.showFormatPicker();
    if (shown == (m_formatPicker != nullptr))
        return;
    if (m_formatPicker)
        m_formatPicker->deleteLater();
    m_formatPicker = nullptr;
    if (shown) {
        m_formatPicker = new DownloadOptionsSheetModel(
            m_env.videoDownload->pendingTitle(), m_window.downloadFormats(),
            [this](const MediaDownloader::VideoFormat& format) {
                closeFormatPicker();
                // The link may have been dropped while the sheet was open: then only close.
                if (const auto link = m_window.pendingDownloadURL())
                    m_env.videoDownload->download(*link, format);
            },
            [this] { closeFormatPicker(); }, this);
    }
    emit formatPickerChanged();
}

void TranscribePaneModel::closeFormatPicker()
{
    m_window.setShowFormatPicker(false);
}

// --- heading, navigation --------------------------------------------------------

bool TranscribePaneModel::showsInProgress() const
{
    return m_lastJob->isJobActive() || showsBatchControls();
}

QString TranscribePaneModel::inProgressSubtitle() const
{
    return showsBatchControls() ? localized(m_env.channelBatch->channelName()) : QString();
}

bool TranscribePaneModel::showsBatchControls() const
{
    return !m_env.channelBatch->queue().isEmpty();
}

void TranscribePaneModel::showLibrary()
{
    m_window.showLibrary();
}

bool TranscribePaneModel::automationLinkShown() const
{
    return isSettingsSectionAvailable(automationSection);
}

void TranscribePaneModel::openAutomationSettings()
{
    requestSettingsSection(automationSection);
}

// --- texts ----------------------------------------------------------------------

QString TranscribePaneModel::dropZoneTitle() const
{
    return localized(u"Add audio or video — transcribe, translate, create subtitles or dub it"_qs);
}

QString TranscribePaneModel::formatsLine() const
{
    return u"MP3, WAV, M4A, AAC, FLAC, AIFF, OGG, OPUS, MP4, MOV, MKV, WebM, AVI, MPEG, MTS… · "_qs
           + localized(u"with speakers and timecodes"_qs);
}

QString TranscribePaneModel::openFileTitle() const { return localized(u"Open file or folder"_qs); }
QString TranscribePaneModel::linkPlaceholder() const
{
    // Video sites need the download helper: a build without one does not invite their links.
    if (!MediaDownloader::helperPin().isSet())
        return localized(u"Enter an audio or video file URL…"_qs);
    return localized(u"Enter YouTube, Audio or Video File URL…"_qs);
}
QString TranscribePaneModel::cancelTitle() const { return localized(u"Cancel"_qs); }
QString TranscribePaneModel::stopDownloadHelp() const { return localized(u"Stop this download"_qs); }
QString TranscribePaneModel::clearHelp() const { return localized(u"Clear"_qs); }
QString TranscribePaneModel::saveVideoTitle() const { return localized(u"Save video only…"_qs); }
QString TranscribePaneModel::saveVideoHelp() const
{
    return localized(u"Save the video file to Downloads without transcribing it"_qs);
}
QString TranscribePaneModel::transcribeTitle() const { return localized(u"Transcribe"_qs); }
QString TranscribePaneModel::inProgressTitle() const { return localized(u"In progress"_qs); }
QString TranscribePaneModel::batchStopHelp() const
{
    return localized(u"Stop this channel batch — finished transcripts stay in the Library"_qs);
}
QString TranscribePaneModel::batchRetryHelp() const { return localized(u"Transcribe the failed videos again"_qs); }
QString TranscribePaneModel::recentResultsTitle() const { return localized(u"Recent results"_qs); }
QString TranscribePaneModel::openLibraryTitle() const { return localized(u"Open Library →"_qs); }
QString TranscribePaneModel::automationText() const
{
    return localized(u"Watched folder and channel subscriptions transcribe on their own — set them up in"_qs);
}
QString TranscribePaneModel::automationLinkTitle() const { return localized(u"Settings → Automation"_qs); }

} // namespace qm
