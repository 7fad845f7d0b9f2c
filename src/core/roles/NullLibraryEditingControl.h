// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/LibraryEditingControl.h"
#include "core/roles/NullRole.h"

namespace qm {

// No library view yet: never editing.
class NullLibraryEditingControl final : public NullRole<LibraryEditingControl> {
public:
    NullLibraryEditingControl() : NullRole(QStringLiteral("Library editing")) {}
    bool isEditing() override { return false; }
};

} // namespace qm
