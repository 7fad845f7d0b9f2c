// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowModel.h"

#include "AssistantHeaderRowModel.h"
#include "DialogMediaFileChooser.h"
#include "LocalEngineStatusModel.h"
#include "RecordingPillModel.h"
#include "SidebarModel.h"
#include "WindowJobs.h"
#include "base/RequiredCollaborator.h"

namespace qm {

MainWindowModel::MainWindowModel(MainWindowEnvironment environment, QObject* parent)
    : QObject(parent), m_env(std::move(environment))
{
    m_stagedJob = new StagedJobSheet(this);
    forwardStagedJob();
    m_channel = new ChannelBatchConfirmation(m_env, this);
    forwardChannelConfirmation();
    m_link = new LinkFieldFlow(m_env, *m_channel, this);
    forwardLinkField();
    m_navigation = new WindowNavigation(m_env, this);
    forwardNavigation();
    m_startup = new WindowStartupTask(
        m_env, [navigation = m_navigation] { navigation->recordScreenOpened(navigation->selectedNav()); }, this);
    connect(m_startup, &WindowStartupTask::showBetaNoticeChanged, this, &MainWindowModel::showBetaNoticeChanged);
    connect(m_startup, &WindowStartupTask::finished, this, &MainWindowModel::startupTaskFinished);
    connectNotifications();
    m_engineStatus = new LocalEngineStatusModel(this);
    m_recordingPill = new RecordingPillModel(this);
    m_headerRow = new AssistantHeaderRowModel(this);
    m_sections = new SectionRegistry(*this);
    m_jobs = new WindowJobs(*this, {}, this);
    // A file link in the link field runs the single-file job at once.
    connect(this, &MainWindowModel::transcribeFileRequested, m_jobs, &WindowJobs::transcribeFile);
    m_sidebar = new SidebarModel(*this, requiredCollaborator(m_env.package, "MainWindowModel", "package"), this);
}

MainWindowModel::~MainWindowModel() = default;

void MainWindowModel::forwardChannelConfirmation()
{
    connect(m_channel, &ChannelBatchConfirmation::pendingMetadataChanged, this,
            &MainWindowModel::pendingChannelMetadataChanged);
    connect(m_channel, &ChannelBatchConfirmation::showConfirmChanged, this, &MainWindowModel::showChannelConfirmChanged);
    connect(m_channel, &ChannelBatchConfirmation::pendingSubscribeURLChanged, this,
            &MainWindowModel::pendingSubscribeURLChanged);
    connect(m_channel, &ChannelBatchConfirmation::isListingChanged, this, &MainWindowModel::isListingChannelChanged);
    connect(m_channel, &ChannelBatchConfirmation::textsChanged, this, &MainWindowModel::textsChanged);
}

void MainWindowModel::forwardLinkField()
{
    connect(m_link, &LinkFieldFlow::urlInputChanged, this, &MainWindowModel::urlInputChanged);
    connect(m_link, &LinkFieldFlow::downloadFormatsChanged, this, &MainWindowModel::downloadFormatsChanged);
    connect(m_link, &LinkFieldFlow::showFormatPickerChanged, this, &MainWindowModel::showFormatPickerChanged);
    connect(m_link, &LinkFieldFlow::pendingDownloadURLChanged, this, &MainWindowModel::pendingDownloadURLChanged);
    connect(m_link, &LinkFieldFlow::localFileSubmitted, this, &MainWindowModel::transcribeFileRequested);
    // Any other web link waits in the job setup sheet.
    connect(m_link, &LinkFieldFlow::webLinkSubmitted, m_stagedJob, &StagedJobSheet::stageLink);
}

void MainWindowModel::forwardNavigation()
{
    connect(m_navigation, &WindowNavigation::selectedNavChanged, this, &MainWindowModel::selectedNavChanged);
    connect(m_navigation, &WindowNavigation::settingsInitialSectionChanged, this,
            &MainWindowModel::settingsInitialSectionChanged);
    connect(m_navigation, &WindowNavigation::historyInitialSelectionChanged, this,
            &MainWindowModel::historyInitialSelectionChanged);
    connect(m_navigation, &WindowNavigation::readyResultIDChanged, this, &MainWindowModel::readyResultIDChanged);
}

void MainWindowModel::forwardStagedJob()
{
    connect(m_stagedJob, &StagedJobSheet::pendingJobURLChanged, this, &MainWindowModel::pendingJobURLChanged);
    connect(m_stagedJob, &StagedJobSheet::pendingJobURLsChanged, this, &MainWindowModel::pendingJobURLsChanged);
    connect(m_stagedJob, &StagedJobSheet::pendingRemoteURLChanged, this, &MainWindowModel::pendingRemoteURLChanged);
    connect(m_stagedJob, &StagedJobSheet::shownChanged, this, &MainWindowModel::showJobSheetChanged);
    connect(m_stagedJob, &StagedJobSheet::deferredChanged, this, &MainWindowModel::jobSheetDeferredChanged);
}

DialogMediaFileChooser* MainWindowModel::openPanel() const
{
    return qobject_cast<DialogMediaFileChooser*>(m_env.fileChooser);
}

QString MainWindowModel::uuidText(const std::optional<QUuid>& id)
{
    return id ? id->toString(QUuid::WithoutBraces) : QString();
}

QString MainWindowModel::itemIDText(const std::optional<HistoryItem>& item)
{
    return item ? item->id.toString(QUuid::WithoutBraces) : QString();
}

void MainWindowModel::setSettingsInitialSectionForView(const QString& raw)
{
    if (const auto section = settingsSectionFromRawValue(raw))
        setSettingsInitialSection(*section);
}

void MainWindowModel::setIsTargetedDrop(bool value)
{
    if (m_isTargetedDrop == value)
        return;
    m_isTargetedDrop = value;
    emit isTargetedDropChanged();
}

void MainWindowModel::setShowAppAudioPicker(bool value)
{
    if (m_showAppAudioPicker == value)
        return;
    m_showAppAudioPicker = value;
    emit showAppAudioPickerChanged();
}

void MainWindowModel::setIsLiveTranscriptExpanded(bool value)
{
    if (m_isLiveTranscriptExpanded == value)
        return;
    m_isLiveTranscriptExpanded = value;
    emit isLiveTranscriptExpandedChanged();
}

void MainWindowModel::setConfirmClearLiveTranscript(bool value)
{
    if (m_confirmClearLiveTranscript == value)
        return;
    m_confirmClearLiveTranscript = value;
    emit confirmClearLiveTranscriptChanged();
}

void MainWindowModel::setSubtitleDeleteTarget(const std::optional<HistoryItem>& value)
{
    if (m_subtitleDeleteTarget == value)
        return;
    m_subtitleDeleteTarget = value;
    emit subtitleDeleteTargetChanged();
}

void MainWindowModel::setSubtitleItemID(const std::optional<QUuid>& value)
{
    if (m_subtitleItemID == value)
        return;
    m_subtitleItemID = value;
    emit subtitleItemIDChanged();
}

void MainWindowModel::setSubtitleDubbingItem(const std::optional<HistoryItem>& value)
{
    if (m_subtitleDubbingItem == value)
        return;
    m_subtitleDubbingItem = value;
    emit subtitleDubbingItemChanged();
}

} // namespace qm
