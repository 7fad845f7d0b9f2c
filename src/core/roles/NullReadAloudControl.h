// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NullRole.h"
#include "core/roles/ReadAloudControl.h"

namespace qm {

// No read-aloud: nothing is read, nothing needs stopping.
class NullReadAloudControl final : public NullRole<ReadAloudControl> {
public:
    NullReadAloudControl() : NullRole(QStringLiteral("Read aloud")) {}
    void speak(const QString&, const std::optional<QString>&) override { noteUse(); }
    void stop() override { noteUse(); }
};

} // namespace qm
