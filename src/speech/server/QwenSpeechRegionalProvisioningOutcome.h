// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// What provisioning a speech pack came to: installed (its directory), or no
// mirror has released a pack for the pinned snapshot (nothing downloaded).
struct QwenSpeechRegionalProvisioningOutcome {
    enum class Kind { installed, mirrorsNotReleased };

    Kind kind = Kind::mirrorsNotReleased;
    QString directory; // set for `installed`

    static QwenSpeechRegionalProvisioningOutcome installed(const QString& directory)
    {
        return {Kind::installed, directory};
    }
    static QwenSpeechRegionalProvisioningOutcome mirrorsNotReleased() { return {Kind::mirrorsNotReleased, {}}; }

    friend bool operator==(const QwenSpeechRegionalProvisioningOutcome&,
                           const QwenSpeechRegionalProvisioningOutcome&) = default;
};

} // namespace qm
