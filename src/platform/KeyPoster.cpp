// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/KeyPoster.h"

#include "platform/NoKeyPoster.h"
#include "platform/XTestKeyPoster.h"

namespace qm {

std::unique_ptr<KeyPoster> KeyPoster::forPlatform(const QString& platformName)
{
    // Under Wayland an X display may still exist (Xwayland), but key presses
    // posted there reach only X clients, not the application in front.
    if (platformName == QLatin1String("xcb")) {
        auto poster = std::make_unique<XTestKeyPoster>();
        if (poster->canPost())
            return poster;
    }
    return std::make_unique<NoKeyPoster>();
}

} // namespace qm
