// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/LibraryModule.h"
#include "models/ModelsModule.h"
#include "resources/ResourcesModule.h"
#include "services/sources/ChannelBatchController.h"
#include "services/transcription/TranscriptionService.h"
#include "services/wiring/ServicesModule.h"
#include "speech/SpeechModule.h"

#include <memory>

namespace qm {

// The modules of the areas below the services that the services' objects
// work with.
struct ServicesAreas {
    ResourcesModule resources;
    ModelsModule models;
    LibraryModule library;
    SpeechModule speech;
};

// Makes the services' long-lived objects once, each handed the objects of the
// areas below it works with, and owns them: the file and sample entries'
// engines and the transcription service over them.
// Made on the main thread, where the service's published state belongs. The
// process keeps one (`process()`), never destroyed: late worker notes and
// flights may still reach the service while the process exits.
class ServicesObjects {
public:
    explicit ServicesObjects(const ServicesAreas& areas);
    ~ServicesObjects();
    ServicesObjects(const ServicesObjects&) = delete;
    ServicesObjects& operator=(const ServicesObjects&) = delete;

    TranscriptionService& transcription() { return *m_transcription; }
    ServicesModule module() { return {*m_transcription, *m_channelBatch}; }

    // The process's objects: those `makeProcess` made, or else made on first
    // use over the areas' process-wide objects.
    static ServicesObjects& process();
    // Makes the process's objects over `areas` unless they exist already, and
    // returns them. Main thread.
    static ServicesObjects& makeProcess(const ServicesAreas& areas);
    // The modules of the areas' process-wide objects.
    static ServicesAreas processAreas();

private:
    // The process's objects, made over `areas` by the first caller, whichever
    // thread it is on.
    static ServicesObjects& madeOnce(const ServicesAreas& areas);

    std::unique_ptr<TranscriptionService> m_transcription;
    std::unique_ptr<ChannelBatchController> m_channelBatch;
};

} // namespace qm
