// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct AppContext;

// Hands the document extractor the roles it calls in higher areas (the
// subtitle editor's readers), after the areas below have wired theirs.
void wireDocuments(AppContext& context);

} // namespace qm
