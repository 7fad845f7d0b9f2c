// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class AssistantRepository;
class AssistantStore;
class AssistantToolServicesBinding;

// The assistant area's long-lived objects, as the application object and the
// wiring of the chat receive them: the chat repository on disk, the one
// chat store over it, and the services the tools run over.
struct AssistantModule {
    AssistantRepository& repository;
    AssistantStore& store;
    AssistantToolServicesBinding& tools;
};

} // namespace qm
