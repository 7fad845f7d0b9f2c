// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/MediaKeyControl.h"
#include "core/roles/NullRole.h"

namespace qm {

// No media keys: no key press can be created.
class NullMediaKeyControl final : public NullRole<MediaKeyControl> {
public:
    NullMediaKeyControl() : NullRole(QStringLiteral("Media key posting")) {}
    bool postPlayPause() override { return noted(false); }
};

} // namespace qm
