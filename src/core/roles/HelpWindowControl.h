// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

namespace qm {

// The help and feedback window, as the application menu and the activity
// center's failure card reach it. Main thread only.
class HelpWindowControl : public FeatureRole {
public:
    virtual void open() = 0;
    // Opens the "What went wrong" report in it; `context` names the opener.
    virtual void openDiagnostics(const QString& context) = 0;
};

} // namespace qm
