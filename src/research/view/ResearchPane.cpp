// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchPane.h"

namespace qm {

// Translates panes to fixed, unlocalized texts and back, with the reverse lookup built on the
// forward one so that the two cannot disagree.
QString rawValue(ResearchPane pane)
{
    switch (pane) {
    case ResearchPane::overview:
        return QStringLiteral("Overview");
    case ResearchPane::passages:
        return QStringLiteral("Passages");
    case ResearchPane::analysis:
        return QStringLiteral("Analysis");
    }
    return {};
}

std::optional<ResearchPane> researchPaneFromRawValue(const QString& text)
{
    // Only panes listed in allResearchPanes can be found. The match is exact, so "overview" in
    // lower case gives none.
    for (const ResearchPane pane : allResearchPanes) {
        if (rawValue(pane) == text)
            return pane;
    }
    return std::nullopt;
}

} // namespace qm
