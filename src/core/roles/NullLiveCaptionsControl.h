// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/LiveCaptionsControl.h"
#include "core/roles/NullRole.h"

namespace qm {

// Stands in for live captions that never run: starting and stopping only note the use, while
// isRunning, currentCaption and lastError keep the role's defaults of false, empty and no error.
class NullLiveCaptionsControl final : public NullRole<LiveCaptionsControl> {
public:
    NullLiveCaptionsControl() : NullRole(QStringLiteral("Live captions")) {}
    void attach() override { noteUse(); }
    bool registerHotkey() override { return noted(true); }
    void startCaptions() override { noteUse(); }
    void stopCaptions() override { noteUse(); }
};

} // namespace qm
