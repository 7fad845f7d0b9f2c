// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct AppContext;
class ResearchStore;

// Makes the one research store over the one repository and the language
// model already in `context`, and hands the quit sequence its notes. Called
// once, after the language model's wiring; the store lives to the end of the
// process.
ResearchStore& wireResearch(AppContext& context);

} // namespace qm
