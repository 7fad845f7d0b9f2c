// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/MenuBarNotifications.h"

namespace qm {

MenuBarNotifications& MenuBarNotifications::shared()
{
    // Built on the first call; C++ guarantees one initialization even across threads.
    static MenuBarNotifications notifier;
    return notifier;
}

} // namespace qm
