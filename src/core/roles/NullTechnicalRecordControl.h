// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NullRole.h"
#include "core/roles/TechnicalRecordControl.h"

namespace qm {

// No technical record: nothing was ever recorded.
class NullTechnicalRecordControl final : public NullRole<TechnicalRecordControl> {
public:
    NullTechnicalRecordControl() : NullRole(QStringLiteral("Technical record")) {}
    State state() const override { return {}; }
    void clear() override { noteUse(); }
};

} // namespace qm
