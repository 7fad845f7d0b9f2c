// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchDossier.h"

#include <QString>

namespace qm {

// The line a list of research shows under a collection's title, in the
// interface language: "“river”: 3 occurrences" when its newest matching exact
// count exists, otherwise the number of its saved passages (included or not).
QString researchCollectionDetail(const ResearchDossier& dossier);

} // namespace qm
