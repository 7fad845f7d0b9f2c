// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NullRole.h"
#include "core/roles/VoiceTriggerControl.h"

namespace qm {

class NullVoiceTriggerControl final : public NullRole<VoiceTriggerControl> {
public:
    NullVoiceTriggerControl() : NullRole(QStringLiteral("The voice trigger")) {}
    void attach() override { noteUse(); }
    void start() override { noteUse(); }
};

} // namespace qm
