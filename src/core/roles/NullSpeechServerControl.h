// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NullRole.h"
#include "core/roles/SpeechServerControl.h"

namespace qm {

// No speech server: this process started none.
class NullSpeechServerControl final : public NullRole<SpeechServerControl> {
public:
    NullSpeechServerControl() : NullRole(QStringLiteral("The speech server")) {}
    void terminateOwnedServer() override { noteUse(); }
};

} // namespace qm
