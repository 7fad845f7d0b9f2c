// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ChannelBatchConfirmation.h"
#include "LinkFieldFlow.h"
#include "MainWindowEnvironment.h"
#include "QuillmarshNav.h"
#include "SectionRegistry.h"
#include "SettingsSection.h"
#include "StagedJobSheet.h"
#include "WindowNavigation.h"
#include "WindowStartupTask.h"
#include "library/HistoryItem.h"
#include "services/media/ChannelMetadata.h"

#include <QList>
#include <QObject>
#include <QUrl>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qm {

class AssistantHeaderRowModel;
class DialogMediaFileChooser;
class LocalEngineStatusModel;
class RecordingPillModel;
class SidebarModel;
class WindowJobs;

// The main window's shared state: the selected section and every flag and
// staged value that its sections, sheets and banners share, each a property
// with its own change signal. Views reach the window only through these
// fields and the actions below; opening a section is always a write of
// `selectedNav`, and sheets and banners show while their field is set. The
// flows with state of their own (navigation, the link field, the channel
// confirmation, the start-up task) are parts it owns and forwards.
// Lives as long as the window's content. Main thread only.
class MainWindowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application's wiring")
    Q_PROPERTY(qm::QuillmarshNavs::Value selectedNav READ selectedNav NOTIFY selectedNavChanged)
    Q_PROPERTY(QString settingsInitialSection READ settingsInitialSectionForView WRITE setSettingsInitialSectionForView
                   NOTIFY settingsInitialSectionChanged)
    Q_PROPERTY(QString historyInitialSelection READ historyInitialSelectionForView NOTIFY historyInitialSelectionChanged)
    Q_PROPERTY(QString urlInput READ urlInput WRITE setUrlInput NOTIFY urlInputChanged)
    Q_PROPERTY(bool isTargetedDrop READ isTargetedDrop WRITE setIsTargetedDrop NOTIFY isTargetedDropChanged)
    Q_PROPERTY(bool showAppAudioPicker READ showAppAudioPicker WRITE setShowAppAudioPicker NOTIFY showAppAudioPickerChanged)
    Q_PROPERTY(bool isLiveTranscriptExpanded READ isLiveTranscriptExpanded WRITE setIsLiveTranscriptExpanded NOTIFY isLiveTranscriptExpandedChanged)
    Q_PROPERTY(bool confirmClearLiveTranscript READ confirmClearLiveTranscript WRITE setConfirmClearLiveTranscript NOTIFY confirmClearLiveTranscriptChanged)
    Q_PROPERTY(QString subtitleDeleteTarget READ subtitleDeleteTargetForView NOTIFY subtitleDeleteTargetChanged)
    Q_PROPERTY(QString subtitleItemID READ subtitleItemIDForView NOTIFY subtitleItemIDChanged)
    Q_PROPERTY(QString subtitleDubbingItem READ subtitleDubbingItemForView NOTIFY subtitleDubbingItemChanged)
    Q_PROPERTY(bool pendingChannelMetadata READ pendingChannelMetadataForView NOTIFY pendingChannelMetadataChanged)
    Q_PROPERTY(bool showChannelConfirm READ showChannelConfirm WRITE setShowChannelConfirm NOTIFY showChannelConfirmChanged)
    Q_PROPERTY(QUrl pendingSubscribeURL READ pendingSubscribeURLForView NOTIFY pendingSubscribeURLChanged)
    Q_PROPERTY(int downloadFormats READ downloadFormatsForView NOTIFY downloadFormatsChanged)
    Q_PROPERTY(bool showFormatPicker READ showFormatPicker WRITE setShowFormatPicker NOTIFY showFormatPickerChanged)
    Q_PROPERTY(QUrl pendingDownloadURL READ pendingDownloadURLForView NOTIFY pendingDownloadURLChanged)
    Q_PROPERTY(QUrl pendingJobURL READ pendingJobURLForView NOTIFY pendingJobURLChanged)
    Q_PROPERTY(QList<QUrl> pendingJobURLs READ pendingJobURLs NOTIFY pendingJobURLsChanged)
    Q_PROPERTY(QUrl pendingRemoteURL READ pendingRemoteURLForView NOTIFY pendingRemoteURLChanged)
    Q_PROPERTY(bool showJobSheet READ showJobSheet WRITE setShowJobSheet NOTIFY showJobSheetChanged)
    Q_PROPERTY(bool jobSheetDeferred READ jobSheetDeferred NOTIFY jobSheetDeferredChanged)
    Q_PROPERTY(QString readyResultID READ readyResultIDForView NOTIFY readyResultIDChanged)
    Q_PROPERTY(bool showBetaNotice READ showBetaNotice WRITE setShowBetaNotice NOTIFY showBetaNoticeChanged)
    // --- flows: link field and channel confirmation ---
    Q_PROPERTY(bool isListingChannel READ isListingChannel NOTIFY isListingChannelChanged)
    Q_PROPERTY(QString channelConfirmTitle READ channelConfirmTitle NOTIFY textsChanged)
    Q_PROPERTY(QString channelConfirmMessage READ channelConfirmMessage NOTIFY textsChanged)
    Q_PROPERTY(QString channelConfirmActionTitle READ channelConfirmActionTitle NOTIFY textsChanged)
    // Lamps and pills: the engine pill, the recording pill, the home header row.
    // The parts of the window, each with its own view model.
    Q_MOC_INCLUDE("AssistantHeaderRowModel.h")
    Q_MOC_INCLUDE("LocalEngineStatusModel.h")
    Q_MOC_INCLUDE("RecordingPillModel.h")
    Q_PROPERTY(qm::LocalEngineStatusModel* engineStatus READ engineStatus CONSTANT)
    Q_PROPERTY(qm::RecordingPillModel* recordingPill READ recordingPill CONSTANT)
    Q_PROPERTY(qm::AssistantHeaderRowModel* headerRow READ headerRow CONSTANT)
    Q_PROPERTY(qm::SectionRegistry* sections READ sections CONSTANT)
    Q_MOC_INCLUDE("WindowJobs.h")
    Q_PROPERTY(qm::WindowJobs* jobs READ jobs CONSTANT)
    // The open panel the window draws, when the chooser is the dialog one.
    Q_MOC_INCLUDE("DialogMediaFileChooser.h")
    Q_PROPERTY(qm::DialogMediaFileChooser* openPanel READ openPanel CONSTANT)
    Q_MOC_INCLUDE("SidebarModel.h")
    Q_PROPERTY(qm::SidebarModel* sidebar READ sidebar CONSTANT)

public:
    explicit MainWindowModel(MainWindowEnvironment environment, QObject* parent = nullptr);
    ~MainWindowModel() override;

    const MainWindowEnvironment& environment() const { return m_env; }

    // --- the window's parts ------------------------------------------------------
    // The engine pill, the recording pill and the home header row.
    LocalEngineStatusModel* engineStatus() const { return m_engineStatus; }
    RecordingPillModel* recordingPill() const { return m_recordingPill; }
    AssistantHeaderRowModel* headerRow() const { return m_headerRow; }
    // What each section, sheet and banner shows.
    SectionRegistry* sections() const { return m_sections; }
    // Staging, the drop, the open panel and the transcription jobs.
    WindowJobs* jobs() const { return m_jobs; }
    // The listing of a pasted channel and the confirmation before its batch,
    // the link field, where the window is, the job setup sheet's staged job and
    // the start-up task; the window forwards their state under the names the
    // views use.
    ChannelBatchConfirmation* channelConfirmation() const { return m_channel; }
    LinkFieldFlow* linkField() const { return m_link; }
    WindowNavigation* navigation() const { return m_navigation; }
    StagedJobSheet* stagedJob() const { return m_stagedJob; }
    WindowStartupTask* startupTask() const { return m_startup; }
    DialogMediaFileChooser* openPanel() const;
    // The sidebar's rows, brand and menus.
    SidebarModel* sidebar() const { return m_sidebar; }

    // --- navigation (see WindowNavigation) ---------------------------------------
    Q_INVOKABLE void selectSection(qm::QuillmarshNavs::Value nav) { m_navigation->selectSection(nav); }
    Q_INVOKABLE void returnHome() { m_navigation->returnHome(); }
    Q_INVOKABLE void openModelsAndQuality() { m_navigation->openModelsAndQuality(); }
    using SectionLeaveGuard = WindowNavigation::SectionLeaveGuard;
    void setLibraryLeaveGuard(SectionLeaveGuard guard) { m_navigation->setLibraryLeaveGuard(std::move(guard)); }
    void recordScreenOpened(QuillmarshNav nav) { m_navigation->recordScreenOpened(nav); }
    void handleSavedResult(const std::optional<QUuid>& savedID) { m_navigation->handleSavedResult(savedID); }

    // --- flows: start-up (see WindowStartupTask) -----------------------------
    // Runs the start-up task once, when the window's content is first shown;
    // it ends with `startupTaskFinished`.
    Q_INVOKABLE void start() { m_startup->start(); }

    // --- flows: link field (see LinkFieldFlow) ------------------------------------
    // Transcribes what the link field holds: a local file at once (through
    // `transcribeFileRequested`), a channel, playlist or feed after listing it
    // and asking, any other web link through the job setup sheet.
    Q_INVOKABLE void submitLink() { m_link->submit(); }
    // Offers the formats of the link in the field for saving.
    Q_INVOKABLE void downloadLink() { m_link->download(); }
    // A channel listing of the link field is running.
    bool isListingChannel() const { return m_channel->isListing(); }
    using ChannelLister = ChannelBatchConfirmation::ChannelLister;
    void setChannelLister(ChannelLister lister) { m_channel->setLister(std::move(lister)); }

    // --- flows: channel confirmation (see ChannelBatchConfirmation) -----------
    QString channelConfirmTitle() const { return m_channel->title(); }
    QString channelConfirmMessage() const { return m_channel->message(); }
    QString channelConfirmActionTitle() const { return m_channel->actionTitle(); }
    Q_INVOKABLE void confirmChannel() { m_channel->confirm(); }
    Q_INVOKABLE void cancelChannel() { m_channel->cancel(); }

    // --- view state ----------------------------------------------------------
    // The selected section.
    QuillmarshNav selectedNav() const { return m_navigation->selectedNav(); }
    // The pane the settings section shows.
    SettingsSection settingsInitialSection() const { return m_navigation->settingsInitialSection(); }
    QString settingsInitialSectionForView() const { return settingsSectionRawValue(settingsInitialSection()); }
    // The transcript the library opens with.
    std::optional<QUuid> historyInitialSelection() const { return m_navigation->historyInitialSelection(); }
    QString historyInitialSelectionForView() const { return uuidText(historyInitialSelection()); }
    // The text of the link field.
    QString urlInput() const { return m_link->urlInput(); }
    // A drag carrying files hovers over the window.
    bool isTargetedDrop() const { return m_isTargetedDrop; }
    // Presents the app-audio picker sheet.
    bool showAppAudioPicker() const { return m_showAppAudioPicker; }
    // The live transcript block of the panes is expanded.
    bool isLiveTranscriptExpanded() const { return m_isLiveTranscriptExpanded; }
    // The panes ask before clearing the live transcript.
    bool confirmClearLiveTranscript() const { return m_confirmClearLiveTranscript; }
    // The transcript the subtitles pane asks to delete.
    std::optional<HistoryItem> subtitleDeleteTarget() const { return m_subtitleDeleteTarget; }
    QString subtitleDeleteTargetForView() const { return itemIDText(m_subtitleDeleteTarget); }
    // The transcript open in the subtitles editor.
    std::optional<QUuid> subtitleItemID() const { return m_subtitleItemID; }
    QString subtitleItemIDForView() const { return uuidText(m_subtitleItemID); }
    // The transcript whose dubbing sheet is shown.
    std::optional<HistoryItem> subtitleDubbingItem() const { return m_subtitleDubbingItem; }
    QString subtitleDubbingItemForView() const { return itemIDText(m_subtitleDubbingItem); }
    // The listed channel the confirmation asks about.
    std::optional<MediaDownloader::ChannelMetadata> pendingChannelMetadata() const { return m_channel->pendingMetadata(); }
    bool pendingChannelMetadataForView() const { return m_channel->pendingMetadata().has_value(); }
    // Presents the channel confirmation.
    bool showChannelConfirm() const { return m_channel->showConfirm(); }
    // The channel added to the subscriptions on confirmation.
    std::optional<QUrl> pendingSubscribeURL() const { return m_channel->pendingSubscribeURL(); }
    QUrl pendingSubscribeURLForView() const { return m_channel->pendingSubscribeURL().value_or(QUrl()); }
    // The formats the link's format picker offers.
    QList<MediaDownloader::VideoFormat> downloadFormats() const { return m_link->downloadFormats(); }
    int downloadFormatsForView() const { return int(m_link->downloadFormats().size()); }
    // Presents the format picker.
    bool showFormatPicker() const { return m_link->showFormatPicker(); }
    // The link whose formats the picker offers.
    std::optional<QUrl> pendingDownloadURL() const { return m_link->pendingDownloadURL(); }
    QUrl pendingDownloadURLForView() const { return m_link->pendingDownloadURL().value_or(QUrl()); }
    // The first file of a staged job.
    std::optional<QUrl> pendingJobURL() const { return m_stagedJob->pendingJobURL(); }
    QUrl pendingJobURLForView() const { return pendingJobURL().value_or(QUrl()); }
    // Every file of a staged job.
    QList<QUrl> pendingJobURLs() const { return m_stagedJob->pendingJobURLs(); }
    // The link of a staged link job.
    std::optional<QUrl> pendingRemoteURL() const { return m_stagedJob->pendingRemoteURL(); }
    QUrl pendingRemoteURLForView() const { return pendingRemoteURL().value_or(QUrl()); }
    // Presents the job setup sheet.
    bool showJobSheet() const { return m_stagedJob->isShown(); }
    // The job sheet waits until the user leaves settings.
    bool jobSheetDeferred() const { return m_stagedJob->isDeferred(); }
    // The saved transcript the ready banner announces.
    std::optional<QUuid> readyResultID() const { return m_navigation->readyResultID(); }
    QString readyResultIDForView() const { return uuidText(readyResultID()); }
    // Presents the beta notice sheet.
    bool showBetaNotice() const { return m_startup->showBetaNotice(); }

    void setSelectedNav(QuillmarshNav value) { m_navigation->setSelectedNav(value); }
    void setSettingsInitialSection(SettingsSection value) { m_navigation->setSettingsInitialSection(value); }
    // The settings view's pane choice, as a raw value; other text is ignored.
    void setSettingsInitialSectionForView(const QString& raw);
    void setHistoryInitialSelection(const std::optional<QUuid>& value)
    {
        m_navigation->setHistoryInitialSelection(value);
    }
    void setUrlInput(const QString& value) { m_link->setUrlInput(value); }
    void setIsTargetedDrop(bool value);
    void setShowAppAudioPicker(bool value);
    void setIsLiveTranscriptExpanded(bool value);
    void setConfirmClearLiveTranscript(bool value);
    void setSubtitleDeleteTarget(const std::optional<HistoryItem>& value);
    void setSubtitleItemID(const std::optional<QUuid>& value);
    void setSubtitleDubbingItem(const std::optional<HistoryItem>& value);
    void setPendingChannelMetadata(const std::optional<MediaDownloader::ChannelMetadata>& value)
    {
        m_channel->setPendingMetadata(value);
    }
    void setShowChannelConfirm(bool value) { m_channel->setShowConfirm(value); }
    void setPendingSubscribeURL(const std::optional<QUrl>& value) { m_channel->setPendingSubscribeURL(value); }
    void setDownloadFormats(const QList<MediaDownloader::VideoFormat>& value) { m_link->setDownloadFormats(value); }
    void setShowFormatPicker(bool value) { m_link->setShowFormatPicker(value); }
    void setPendingDownloadURL(const std::optional<QUrl>& value) { m_link->setPendingDownloadURL(value); }
    void setPendingJobURL(const std::optional<QUrl>& value) { m_stagedJob->setPendingJobURL(value); }
    void setPendingJobURLs(const QList<QUrl>& value) { m_stagedJob->setPendingJobURLs(value); }
    void setPendingRemoteURL(const std::optional<QUrl>& value) { m_stagedJob->setPendingRemoteURL(value); }
    void setShowJobSheet(bool value) { m_stagedJob->setShown(value); }
    void setJobSheetDeferred(bool value) { m_stagedJob->setDeferred(value); }
    void setReadyResultID(const std::optional<QUuid>& value) { m_navigation->setReadyResultID(value); }
    void setShowBetaNotice(bool value) { m_startup->setShowBetaNotice(value); }

signals:
    void selectedNavChanged();
    void settingsInitialSectionChanged();
    // A settings request named a place in its pane to show ("assistant").
    void settingsPlaceRequested(const QString& place);
    void historyInitialSelectionChanged();
    void urlInputChanged();
    void isTargetedDropChanged();
    void showAppAudioPickerChanged();
    void isLiveTranscriptExpandedChanged();
    void confirmClearLiveTranscriptChanged();
    void subtitleDeleteTargetChanged();
    void subtitleItemIDChanged();
    void subtitleDubbingItemChanged();
    void pendingChannelMetadataChanged();
    void showChannelConfirmChanged();
    void pendingSubscribeURLChanged();
    void downloadFormatsChanged();
    void showFormatPickerChanged();
    void pendingDownloadURLChanged();
    void pendingJobURLChanged();
    void pendingJobURLsChanged();
    void pendingRemoteURLChanged();
    void showJobSheetChanged();
    void jobSheetDeferredChanged();
    void readyResultIDChanged();
    void showBetaNoticeChanged();
    // --- flows ---
    void textsChanged();
    void isListingChannelChanged();
    // The link field holds a local file: the single-file job transcribes it.
    void transcribeFileRequested(const QUrl& url);
    // The start-up task has run all its steps.
    void startupTaskFinished();

private:
    static QString uuidText(const std::optional<QUuid>& id);
    static QString itemIDText(const std::optional<HistoryItem>& item);

    // --- flows ---
    void connectNotifications();
    void forwardChannelConfirmation();
    void forwardLinkField();
    void forwardNavigation();
    void forwardStagedJob();

    MainWindowEnvironment m_env;

    bool m_isTargetedDrop = false;
    bool m_showAppAudioPicker = false;
    bool m_isLiveTranscriptExpanded = false;
    bool m_confirmClearLiveTranscript = false;
    std::optional<HistoryItem> m_subtitleDeleteTarget;
    std::optional<QUuid> m_subtitleItemID;
    std::optional<HistoryItem> m_subtitleDubbingItem;

    // The window's parts, children of this object.
    LocalEngineStatusModel* m_engineStatus = nullptr;
    RecordingPillModel* m_recordingPill = nullptr;
    AssistantHeaderRowModel* m_headerRow = nullptr;
    SectionRegistry* m_sections = nullptr;
    WindowJobs* m_jobs = nullptr;
    SidebarModel* m_sidebar = nullptr;
    ChannelBatchConfirmation* m_channel = nullptr;
    WindowNavigation* m_navigation = nullptr;
    StagedJobSheet* m_stagedJob = nullptr;
    WindowStartupTask* m_startup = nullptr;
    LinkFieldFlow* m_link = nullptr;
};

} // namespace qm
