// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/HelpWindowControl.h"
#include "core/roles/NullRole.h"

namespace qm {

// Stands in for the help window without showing one: both ways of opening it discard the context
// they are given and end in noteUse.
class NullHelpWindowControl final : public NullRole<HelpWindowControl> {
public:
    NullHelpWindowControl() : NullRole(QStringLiteral("Help and feedback")) {}
    void open(FeedbackContext) override { noteUse(); }
    void openDiagnostics(const QString&) override { noteUse(); }
};

} // namespace qm
