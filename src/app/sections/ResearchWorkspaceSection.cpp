// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/ResearchWorkspaceSection.h"

#include "app/sections/DialogResearchFilePanel.h"
#include "app/view/MainWindowViewModel.h"
#include "core/AppContext.h"
#include "research/store/ResearchStore.h"
#include "research/view/ResearchWorkspaceWindow.h"

#include <memory>

namespace qm {

void wireResearchWorkspace(MainWindowViewModel& windowModel, AppContext& context, ResearchStore& store,
                           const Appearance& appearance)
{
    ResearchWorkspaceWindow::setHelpWindow(context.helpWindow);
    auto dialog = std::make_shared<DialogResearchFilePanel>(appearance);
    ResearchWorkspaceWindow::setFileDialog([dialog](FileResearchOpenPanel& panel) { dialog->ask(panel); });
    // The workspace, the help window it holds and its file dialog go with the
    // main window's model, while the application object still exists.
    QObject::connect(&windowModel, &QObject::destroyed, [] { ResearchWorkspaceWindow::release(); });
    QObject::connect(&windowModel, &MainWindowViewModel::researchWorkspaceRequested, &windowModel,
                     [&store] { ResearchWorkspaceWindow::open(store); });
}

} // namespace qm
