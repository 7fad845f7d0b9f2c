// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct AppContext;
struct LibraryModule;
struct LlmModule;
struct ServicesModule;

// Hands the tools the application's services (AppServiceReferences'
// `appToolServices`): the roles of the context, the Library, the channel
// batch and its listing, the meeting brief, the download lists and the web
// search. Called once the areas below the assistant are wired.
void wireAssistantToolServices(AppContext& context, const ServicesModule& services, const LibraryModule& library,
                               const LlmModule& llm);

} // namespace qm
