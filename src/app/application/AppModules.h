// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantModule.h"
#include "health/HealthModule.h"
#include "library/LibraryModule.h"
#include "link/LinkModule.h"
#include "llm/LlmModule.h"
#include "models/ModelsModule.h"
#include "research/ResearchModule.h"
#include "resources/ResourcesModule.h"
#include "services/wiring/ServicesModule.h"
#include "speech/SpeechModule.h"
#include "translation/TranslationModule.h"

#include <memory>

namespace qm {

class LibraryEditingState;
class LiveModelInventory;

// What each area's wiring handed back: the long-lived objects the areas above
// it, the main window and the sections work with. The application object keeps
// it from start-up to the end.
struct AppModules {
    ResourcesModule resources;
    ModelsModule models;
    LibraryModule library;
    LibraryEditingState& libraryEditing;
    SpeechModule speech;
    ServicesModule services;
    HealthModule health;
    LlmModule llm;
    TranslationModule translation;
    ResearchModule research;
    AssistantModule assistant;
    LinkModule link;
    // This computer's models as the agent's prompts and the window's lamps read them.
    std::shared_ptr<LiveModelInventory> modelInventory;
};

} // namespace qm
