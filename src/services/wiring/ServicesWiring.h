// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/wiring/ServicesModule.h"

namespace qm {

class SourceLibraryController;
struct AppContext;
struct LibraryModule;
struct ModelsModule;
struct ResourcesModule;
struct SpeechModule;

// The services' wiring: the transcription service over the given areas'
// objects, the real ways of link downloads, the readable transcript mirror
// for the library store, the temporary-file sweep of the start-up steps,
// system-audio capture, the channel subscriptions, the followed sources (the
// tracked links, the watched folder, the browser watcher) and, in a graphical
// application, pasting into the application in front. The process keeps one
// set of the services' objects: a second call hands back the first one's.
// Main thread.
ServicesModule wireServices(AppContext& context, const ResourcesModule& resources, const ModelsModule& models,
                            const LibraryModule& library, const SpeechModule& speech);
// The same over the areas' process-wide objects.
ServicesModule wireServices(AppContext& context);
// The process's one library of followed sources ("sources.json").
SourceLibraryController& sharedSourceLibrary();

} // namespace qm
