// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/AssistantToolsControl.h"
#include "core/roles/NullRole.h"

namespace qm {

// Stands in for the assistant's tools by binding nothing: a call to bindServices only reaches
// noteUse and returns.
class NullAssistantToolsControl final : public NullRole<AssistantToolsControl> {
public:
    NullAssistantToolsControl() : NullRole(QStringLiteral("The assistant's tools")) {}
    void bindServices() override { noteUse(); }
};

} // namespace qm
