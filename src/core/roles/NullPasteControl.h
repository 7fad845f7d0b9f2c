// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NullRole.h"
#include "core/roles/PasteControl.h"

namespace qm {

// Stands in for pasting by ignoring the text it is handed and answering PasteResult::nothing,
// whatever application is in front.
class NullPasteControl final : public NullRole<PasteControl> {
public:
    NullPasteControl() : NullRole(QStringLiteral("Pasting into other applications")) {}
    PasteResult pasteIntoFrontApp(const QString&) override { return noted(PasteResult::nothing); }
};

} // namespace qm
