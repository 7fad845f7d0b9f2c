// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchCitationPresentation.h"
#include "research/ResearchEvidence.h"

#include <QString>

#include <vector>

namespace qm {

// An analysis answer as runs: each "[E:UUID]" marker naming a passage of the
// research becomes "[n]" linked to it, n being the passage's 1-based place
// in the research (its first place when listed twice). A marker naming no
// passage, or whose id is no UUID, stays as written, and so does every other
// character: nothing is read as Markdown.
ResearchCitationPresentation::StyledText researchAnalysisAnswerText(const QString& text,
                                                                    const std::vector<ResearchEvidence>& evidence);

} // namespace qm
