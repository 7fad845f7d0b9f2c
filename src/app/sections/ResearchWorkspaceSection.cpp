// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/ResearchWorkspaceSection.h"

#include "app/view/MainWindowViewModel.h"
#include "core/AppContext.h"
#include "research/store/ResearchStore.h"
#include "research/view/ResearchWorkspaceWindow.h"

namespace qm {

void wireResearchWorkspace(MainWindowViewModel& windowModel, AppContext& context, ResearchStore& store)
{
    ResearchWorkspaceWindow::setHelpWindow(context.helpWindow);
    // The workspace and the help window it holds go with the main window's
    // model, while the application object still exists.
    QObject::connect(&windowModel, &QObject::destroyed, [] { ResearchWorkspaceWindow::release(); });
    QObject::connect(&windowModel, &MainWindowViewModel::researchWorkspaceRequested, &windowModel,
                     [&store] { ResearchWorkspaceWindow::open(store); });
}

} // namespace qm
