// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchCitationPresentation.h"

#include <QString>

namespace qm {

// A styled answer as the markup of a `Text` in styled-text format: every run
// escaped, so a model's or a document's own tags show as characters and load
// nothing; the only markup is a bold run's <b> and a passage link's <a>.
// Links of any other scheme are dropped and their text kept plain.
QString researchStyledMarkup(const ResearchCitationPresentation::StyledText& runs);

} // namespace qm
