// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// One client of the sound server: a running program that talks to it.
struct SystemAudioClient {
    // `application.id`, else `application.process.binary`; empty when it has neither.
    QString appID;
    // `application.name`; may be empty.
    QString name;
    // `application.icon_name`, an icon-theme name; may be empty.
    QString iconName;
    // The client has at least one playback stream now.
    bool ownsPlayback = false;

    friend bool operator==(const SystemAudioClient&, const SystemAudioClient&) = default;
};

} // namespace qm
