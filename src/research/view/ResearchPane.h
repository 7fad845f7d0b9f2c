// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace qm {

// The panes of a selected research, in the order the picker lists them.
enum class ResearchPane { overview, passages, analysis };

inline constexpr std::array<ResearchPane, 3> allResearchPanes{ResearchPane::overview, ResearchPane::passages,
                                                              ResearchPane::analysis};

// "Overview", "Passages", "Analysis".
QString rawValue(ResearchPane pane);
// The pane of a raw value; any other text gives none.
std::optional<ResearchPane> researchPaneFromRawValue(const QString& text);

} // namespace qm
