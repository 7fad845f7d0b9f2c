// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MainWindowEnvironment.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qm {

class AssistantHeaderRowModel;
class ChannelBatchConfirmation;
class DialogMediaFileChooser;
class LinkFieldFlow;
class LocalEngineStatusModel;
class RecordingPillModel;
class SectionPaneState;
class SectionRegistry;
class SidebarModel;
class StagedJobSheet;
class WindowJobs;
class WindowNavigation;
class WindowStartupTask;

// The main window's content: the parts its sections, sheets and banners
// share, each a collaborating object with its own state and change signals,
// and the two flags of the window itself (a drop hovering, the app-audio
// picker). Opening a section is always a write of the navigation's selected
// section, and sheets and banners show while their part's field is set.
// Requests posted on the process-wide notifier select sections here.
// Lives as long as the window's content. Main thread only.
class MainWindowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application's wiring")
    Q_PROPERTY(bool isTargetedDrop READ isTargetedDrop WRITE setIsTargetedDrop NOTIFY isTargetedDropChanged)
    Q_PROPERTY(bool showAppAudioPicker READ showAppAudioPicker WRITE setShowAppAudioPicker NOTIFY showAppAudioPickerChanged)
    // The parts of the window, each with its own view model.
    Q_MOC_INCLUDE("AssistantHeaderRowModel.h")
    Q_MOC_INCLUDE("ChannelBatchConfirmation.h")
    Q_MOC_INCLUDE("DialogMediaFileChooser.h")
    Q_MOC_INCLUDE("LinkFieldFlow.h")
    Q_MOC_INCLUDE("LocalEngineStatusModel.h")
    Q_MOC_INCLUDE("RecordingPillModel.h")
    Q_MOC_INCLUDE("SectionPaneState.h")
    Q_MOC_INCLUDE("SectionRegistry.h")
    Q_MOC_INCLUDE("SidebarModel.h")
    Q_MOC_INCLUDE("StagedJobSheet.h")
    Q_MOC_INCLUDE("WindowJobs.h")
    Q_MOC_INCLUDE("WindowNavigation.h")
    Q_MOC_INCLUDE("WindowStartupTask.h")
    Q_PROPERTY(qm::LocalEngineStatusModel* engineStatus READ engineStatus CONSTANT)
    Q_PROPERTY(qm::RecordingPillModel* recordingPill READ recordingPill CONSTANT)
    Q_PROPERTY(qm::AssistantHeaderRowModel* headerRow READ headerRow CONSTANT)
    Q_PROPERTY(qm::SectionRegistry* sections READ sections CONSTANT)
    Q_PROPERTY(qm::WindowJobs* jobs READ jobs CONSTANT)
    // The open panel the window draws, when the chooser is the dialog one.
    Q_PROPERTY(qm::DialogMediaFileChooser* openPanel READ openPanel CONSTANT)
    Q_PROPERTY(qm::SidebarModel* sidebar READ sidebar CONSTANT)
    Q_PROPERTY(qm::WindowNavigation* navigation READ navigation CONSTANT)
    Q_PROPERTY(qm::LinkFieldFlow* linkField READ linkField CONSTANT)
    Q_PROPERTY(qm::ChannelBatchConfirmation* channelConfirmation READ channelConfirmation CONSTANT)
    Q_PROPERTY(qm::StagedJobSheet* stagedJob READ stagedJob CONSTANT)
    Q_PROPERTY(qm::WindowStartupTask* startupTask READ startupTask CONSTANT)
    Q_PROPERTY(qm::SectionPaneState* panes READ panes CONSTANT)

public:
    explicit MainWindowModel(MainWindowEnvironment environment, QObject* parent = nullptr);
    ~MainWindowModel() override;

    const MainWindowEnvironment& environment() const { return m_env; }

    // --- the window's parts, children of this object ---------------------------
    // The engine pill, the recording pill and the home header row.
    LocalEngineStatusModel* engineStatus() const { return m_engineStatus; }
    RecordingPillModel* recordingPill() const { return m_recordingPill; }
    AssistantHeaderRowModel* headerRow() const { return m_headerRow; }
    // What each section, sheet and banner shows.
    SectionRegistry* sections() const { return m_sections; }
    // Staging, the drop, the open panel and the transcription jobs.
    WindowJobs* jobs() const { return m_jobs; }
    DialogMediaFileChooser* openPanel() const;
    // The sidebar's rows, brand and menus.
    SidebarModel* sidebar() const { return m_sidebar; }
    // Where the window is: the selected section and what the sections open on.
    WindowNavigation* navigation() const { return m_navigation; }
    // The link field and its format picker.
    LinkFieldFlow* linkField() const { return m_link; }
    // The listing of a pasted channel and the confirmation before its batch.
    ChannelBatchConfirmation* channelConfirmation() const { return m_channel; }
    // The job waiting in the job setup sheet.
    StagedJobSheet* stagedJob() const { return m_stagedJob; }
    // The start-up task and the beta notice it shows.
    WindowStartupTask* startupTask() const { return m_startup; }
    // What the sections' panes keep while another section shows.
    SectionPaneState* panes() const { return m_panes; }

    // --- the window's own flags ---------------------------------------------------
    // A drag carrying files hovers over the window.
    bool isTargetedDrop() const { return m_isTargetedDrop; }
    void setIsTargetedDrop(bool value);
    // Presents the app-audio picker sheet.
    bool showAppAudioPicker() const { return m_showAppAudioPicker; }
    void setShowAppAudioPicker(bool value);

signals:
    void isTargetedDropChanged();
    void showAppAudioPickerChanged();
    // A settings request named a place in its pane to show ("assistant").
    void settingsPlaceRequested(const QString& place);

private:
    void connectNotifications();

    MainWindowEnvironment m_env;

    bool m_isTargetedDrop = false;
    bool m_showAppAudioPicker = false;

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
    SectionPaneState* m_panes = nullptr;
};

} // namespace qm
