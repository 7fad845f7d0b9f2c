// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct AppContext;
class MainWindowModel;

// Shows the activity center in the window's activity section, over the
// window's controllers and the roles of `context`.
void registerActivitySection(MainWindowModel& window, const AppContext& context);

} // namespace qm
