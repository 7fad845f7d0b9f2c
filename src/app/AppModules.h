// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/ModelsModule.h"
#include "resources/ResourcesModule.h"
#include "speech/SpeechModule.h"

namespace qm {

// What each area's wiring handed back: the long-lived objects the areas above
// it, the main window and the sections work with. The application object keeps
// it from start-up to the end.
struct AppModules {
    ResourcesModule resources;
    ModelsModule models;
    SpeechModule speech;
};

} // namespace qm
