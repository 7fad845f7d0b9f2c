// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/MediaKeyControl.h"
#include "core/roles/NullRole.h"

namespace qm {

// No media players reached: nothing was paused, so nothing resumes.
class NullMediaKeyControl final : public NullRole<MediaKeyControl> {
public:
    NullMediaKeyControl() : NullRole(QStringLiteral("Media key posting")) {}
    void resumePaused() override { noteUse(); }
};

} // namespace qm
