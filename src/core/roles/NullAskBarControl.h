// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/AskBarControl.h"
#include "core/roles/NullRole.h"

namespace qm {

// The Ask bar while it is not part of the build: never installed, never paused anything.
class NullAskBarControl final : public NullRole<AskBarControl> {
public:
    NullAskBarControl() : NullRole(QStringLiteral("The Ask bar")) {}
    bool isInstalled() override { return noted(false); }
    void setInstalled(bool) override { noteUse(); }
    bool reloadHotkey() override { return noted(true); }
    void unregisterHotkey() override { noteUse(); }
    bool showPanel() override { return noted(false); }
    void closePanel() override { noteUse(); }
    void resetViewModel() override { noteUse(); }
    bool pausedMedia() override { return noted(false); }
    void setPausedMedia(bool) override { noteUse(); }
    bool askQuestion(const QString&) override { return noted(false); }
};

} // namespace qm
