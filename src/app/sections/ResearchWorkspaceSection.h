// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct AppContext;
class Appearance;
class MainWindowViewModel;
class ResearchStore;

// The application menu's "Research Workspace…": opens the research workspace
// over `store`, without chat attachments, with "Contact support" going to the
// help and feedback window and its files chosen in the application's file
// dialog, drawn in `appearance` (which outlives the window model).
void wireResearchWorkspace(MainWindowViewModel& windowModel, AppContext& context, ResearchStore& store,
                           const Appearance& appearance);

} // namespace qm
