// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowModel.h"

#include "AssistantHeaderRowModel.h"
#include "ChannelBatchConfirmation.h"
#include "DialogMediaFileChooser.h"
#include "LinkFieldFlow.h"
#include "LocalEngineStatusModel.h"
#include "RecordingPillModel.h"
#include "SectionPaneState.h"
#include "SectionRegistry.h"
#include "SidebarModel.h"
#include "StagedJobSheet.h"
#include "WindowJobs.h"
#include "WindowNavigation.h"
#include "WindowStartupTask.h"
#include "base/RequiredCollaborator.h"

namespace qm {

// Builds the window's parts in dependency order, since most take `this` or an earlier part while
// the window is still half built. An accessor called from a part's constructor returns null for
// any part created further down.
MainWindowModel::MainWindowModel(MainWindowEnvironment environment, QObject* parent)
    : QObject(parent), m_env(std::move(environment))
{
    m_stagedJob = new StagedJobSheet(this);
    m_channel = new ChannelBatchConfirmation(m_env, this);
    m_link = new LinkFieldFlow(m_env, *m_channel, this);
    // Any web link that is no collection waits in the job setup sheet.
    connect(m_link, &LinkFieldFlow::webLinkSubmitted, m_stagedJob, &StagedJobSheet::stageLink);
    m_navigation = new WindowNavigation(m_env, this);
    // The lambda copies the navigation pointer now, so the navigation must already exist; the
    // selected section is read only when the lambda runs.
    m_startup = new WindowStartupTask(
        m_env, [navigation = m_navigation] { navigation->recordScreenOpened(navigation->selectedNav()); }, this);
    m_panes = new SectionPaneState(this);
    connectNotifications();
    // Its constructor already reads environment() and derives a first presentation, so m_env must
    // be filled by then.
    m_engineStatus = new LocalEngineStatusModel(this);
    m_recordingPill = new RecordingPillModel(this);
    m_headerRow = new AssistantHeaderRowModel(this);
    m_sections = new SectionRegistry(*this);
    m_jobs = new WindowJobs(*this, {}, this);
    // A file link in the link field runs the single-file job at once.
    connect(m_link, &LinkFieldFlow::localFileSubmitted, m_jobs, &WindowJobs::transcribeFile);
    m_sidebar = new SidebarModel(*this, requiredCollaborator(m_env.package, "MainWindowModel", "package"), this);
}

// Child parts are deleted by QObject's destructor, after m_env is gone, so their destructors must
// not read environment().
MainWindowModel::~MainWindowModel() = default;

DialogMediaFileChooser* MainWindowModel::openPanel() const
{
    // Null when no chooser is set or it is of another type.
    return qobject_cast<DialogMediaFileChooser*>(m_env.fileChooser);
}

void MainWindowModel::setIsTargetedDrop(bool value)
{
    if (m_isTargetedDrop == value)
        return;
    // Stored before the signal, so handlers read the new value.
    m_isTargetedDrop = value;
    emit isTargetedDropChanged();
}

void MainWindowModel::setShowAppAudioPicker(bool value)
{
    // Writing the current value again emits nothing.
    if (m_showAppAudioPicker == value)
        return;
    m_showAppAudioPicker = value;
    emit showAppAudioPickerChanged();
}

} // namespace qm
