// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct AppContext;
class AssistantResearchService;

// Makes the application's one chat research service over the research store
// the research wiring made, for the chat to run its research requests
// through; kept to the end of the process, like the store. Call after
// `wireResearch`.
AssistantResearchService& wireAssistantResearch(AppContext& context);

} // namespace qm
