// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

namespace qm {

// One microphone the sound server offers. On Linux `id` is the server's
// source index, which changes when the device is plugged in again; `uid` is
// the source's name, which stays, and is what "microphone.uid" keeps.
struct AudioInputDevice {
    std::uint32_t id = 0;
    // The source's description; "Unknown" (listing) or "Default Input" (the
    // default) when the server gives none.
    QString name;
    // Empty when the server gives no name.
    QString uid;

    friend bool operator==(const AudioInputDevice&, const AudioInputDevice&) = default;
};

} // namespace qm
