// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NullRole.h"
#include "core/roles/SystemAudioCaptureControl.h"

namespace qm {

class NullSystemAudioCaptureControl final : public NullRole<SystemAudioCaptureControl> {
public:
    NullSystemAudioCaptureControl() : NullRole(QStringLiteral("System audio capture")) {}
    void attach() override { noteUse(); }
};

} // namespace qm
