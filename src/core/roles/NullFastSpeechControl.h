// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FastSpeechControl.h"
#include "core/roles/NullRole.h"

namespace qm {

// No fast speech engine: nothing to warm up.
class NullFastSpeechControl final : public NullRole<FastSpeechControl> {
public:
    NullFastSpeechControl() : NullRole(QStringLiteral("The fast speech engine")) {}
    void prewarm() override { noteUse(); }
};

} // namespace qm
