// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

namespace qm {

struct AppContext;
class AdaptiveSetupBridge;
class MainWindowModel;

// Builds the main window's model over the process-wide controllers and the
// roles the wiring functions left in `context`; `owner` owns the model, which
// owns what stands in for a controller this build does not have. The bridge
// and the roles must outlive it. Main thread.
MainWindowModel* wireMainWindow(const AppContext& context, AdaptiveSetupBridge& setup, QObject* owner);

} // namespace qm
