// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/CrashReporting.h"
#include "core/roles/NullRole.h"

namespace qm {

// Takes the place of crash reporting: install registers no handler here and only passes through
// noteUse.
class NullCrashReporting final : public NullRole<CrashReporting> {
public:
    NullCrashReporting() : NullRole(QStringLiteral("Crash reporting")) {}
    void install() override { noteUse(); }
};

} // namespace qm
