// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct AppContext;
class ResearchStore;

// Makes the one research store over the one repository, the language model
// already in `context` and the process's model setup, and hands the quit
// sequence its notes. Called after the language model's wiring; the store is
// made once and lives to the end of the process.
ResearchStore& wireResearch(AppContext& context);

} // namespace qm
