// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class AssistantRepository;
class AssistantStore;

// The assistant area's long-lived objects, as the application object and the
// wiring of the chat receive them: the chat repository on disk and the one
// chat store over it.
struct AssistantModule {
    AssistantRepository& repository;
    AssistantStore& store;
};

} // namespace qm
