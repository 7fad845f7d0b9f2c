// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FeedbackContext.h"
#include "core/roles/FeatureRole.h"

namespace qm {

// The help and feedback window, the one way every part of the application
// opens it: the Help menu and the settings' "Open support" (`general`), the
// onboarding (`onboarding`), the activity center's failure card. Main thread only.
class HelpWindowControl : public FeatureRole {
public:
    // Shows the window with `context` preselected in its form; when the
    // window is already open it is only brought forward, keeping its context.
    virtual void open(FeedbackContext context) = 0;
    // Opens the "What went wrong" report in it; `context` names the opener.
    virtual void openDiagnostics(const QString& context) = 0;
};

} // namespace qm
