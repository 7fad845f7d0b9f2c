// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace qm {

class AppSettings;
class Clock;
class UserDefaults;
class VideoDownloadController;
struct DocumentsModule;
struct LibraryModule;
struct LlmModule;
struct ModelsModule;
struct ResearchModule;
struct ServicesModule;

// What the assistant's root is made over: the modules of the areas wired
// before it, and the objects the application owns and hands in. All outlive
// the assistant's wiring.
struct AssistantAreas {
    const ResearchModule& research;
    const ServicesModule& services;
    const LibraryModule& library;
    const LlmModule& llm;
    const ModelsModule& models;
    const DocumentsModule& documents;
    VideoDownloadController& videoDownloads;
    // The settings and the clock the tools read.
    UserDefaults& defaults;
    Clock& clock;
    // The settings store, asked on the main thread when a turn starts (the
    // application makes it after the areas are wired); none: the tools read
    // empty keys and addresses.
    std::function<const AppSettings&()> settings;
};

} // namespace qm
