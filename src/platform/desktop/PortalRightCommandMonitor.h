// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/desktop/RightCommandMonitor.h"

#include <memory>

namespace qm {

class PortalShortcutSession;

// The hold-to-talk key on Wayland, through the desktop portal's global
// shortcuts: the desktop reports the bound key going down and up. The portal
// cannot take single letters from the focused window, so no letter is tagged
// here. The desktop may bind another key than the one asked for, or ask the
// user first.
class PortalRightCommandMonitor final : public RightCommandMonitor {
public:
    PortalRightCommandMonitor();
    ~PortalRightCommandMonitor() override;

    // True when the portal took the request; a later refusal makes the
    // monitor inactive.
    bool start() override;
    void stop() override;
    bool isActive() const override;
    bool hasBackEnd() const override { return true; }

    // The shortcut notation of a trigger key ("Super_R" for right Super).
    static QString triggerName(Trigger trigger);

private:
    std::unique_ptr<PortalShortcutSession> m_session;
};

} // namespace qm
