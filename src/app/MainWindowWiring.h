// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

namespace qm {

struct AppContext;
struct AppModules;
class AdaptiveSetupBridge;
class MainWindowModel;

// Builds the main window's model over the areas' objects in `modules` and the
// roles the wiring functions left in `context`; `owner` owns the model, which
// owns what stands in for a controller this build does not have. The bridge
// and the roles must outlive it. Main thread.
MainWindowModel* wireMainWindow(const AppContext& context, const AppModules& modules, AdaptiveSetupBridge& setup,
                                QObject* owner);

} // namespace qm
