#include "core/MenuBarNotifications.h"

namespace qm {

MenuBarNotifications& MenuBarNotifications::shared()
{
    static MenuBarNotifications notifier;
    return notifier;
}

} // namespace qm
