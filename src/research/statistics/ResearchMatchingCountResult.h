// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchCountResult.h"
#include "research/ResearchDossier.h"

#include <optional>

namespace qm {

// When the collection's topic is itself a simple count request, the newest
// stored count that answers it: the same term without regard to case, counted
// without regard to case over exactly the collection's sources.
std::optional<ResearchCountResult> matchingCountResult(const ResearchDossier& dossier);

} // namespace qm
