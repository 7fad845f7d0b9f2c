// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/AssistantRAGCitation.h"

#include <QString>

#include <optional>
#include <vector>

namespace qm {

// What one agent request answers: the text shown, the citations its markers
// resolved to in marker order, 3 when it went through the citation rules,
// and the reasoning of the generation that gave the final reply (its own, not
// whatever the engine kept from another call).
struct AssistantAgentResult {
    static constexpr int citationRulesVersion = 3;

    QString text;
    std::vector<AssistantRAGCitation> citations;
    std::optional<int> citationValidationVersion;
    std::optional<QString> reasoning;
};

} // namespace qm
