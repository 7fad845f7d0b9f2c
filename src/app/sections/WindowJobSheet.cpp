// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/WindowJobSheet.h"

#include "app/view/mainwindow/MainWindowModel.h"
#include "app/view/mainwindow/StagedJobSheet.h"
#include "app/view/mainwindow/WindowJobs.h"

namespace qm {

// Answers the job setup sheet from the window's current state: visibility comes from the staged
// job, the rest from the window's jobs, and nothing is cached. Three different signals lead to the
// same changed(), so a listener cannot tell which value moved and has to read again what it shows.
// The window is held by reference and must outlive this object.
WindowJobSheet::WindowJobSheet(MainWindowModel& window, QObject* parent)
    : JobSheetWindow(parent)
    , m_window(window)
{
    WindowJobs* jobs = m_window.jobs();
    connect(jobs, &WindowJobs::jobSheetChanged, this, &JobSheetWindow::changed);
    connect(jobs, &WindowJobs::canStartJobChanged, this, &JobSheetWindow::changed);
    connect(m_window.stagedJob(), &StagedJobSheet::shownChanged, this, &JobSheetWindow::changed);
}

QString WindowJobSheet::fileName() const { return m_window.jobs()->jobSheetFileName(); }
bool WindowJobSheet::isRemoteURL() const { return m_window.jobs()->isRemoteJob(); }
bool WindowJobSheet::isShown() const { return m_window.stagedJob()->isShown(); }
bool WindowJobSheet::canStart() const { return m_window.jobs()->canStartJob(); }
void WindowJobSheet::start() { m_window.jobs()->startStagedJob(); }
void WindowJobSheet::cancel() { m_window.jobs()->cancelStagedJob(); }
void WindowJobSheet::deferForModelSettings() { m_window.jobs()->deferJobSheet(); }

} // namespace qm
