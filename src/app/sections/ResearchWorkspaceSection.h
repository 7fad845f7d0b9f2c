// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct AppContext;
class MainWindowViewModel;
class ResearchStore;

// The application menu's "Research Workspace…": opens the research workspace
// over `store`, without chat attachments, with "Contact support" going to the
// help and feedback window.
void wireResearchWorkspace(MainWindowViewModel& windowModel, AppContext& context, ResearchStore& store);

} // namespace qm
