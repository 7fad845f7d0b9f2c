// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"
#include "library/HistoryStore.h"
#include "models/ModelDownloadCenter.h"
#include "models/ModelsObjects.h"
#include "platform/http/HttpClient.h"
#include "resources/ResourcesObjects.h"
#include "services/output/TranscriptWriter.h"
#include "services/transcription/FakeFileTranscriptionEngines.h"
#include "services/transcription/FakeSampleSpeechEngines.h"
#include "services/transcription/TranscriptionService.h"

namespace qm::test {

// What a transcription service in a test works with: the catalog, install
// flights, download centre and engine registry of model and resource objects
// made for this test program (once, and kept to its end, as late worker notes
// may still reach them), engines that answer nothing until a test scripts
// them, the library store and transcript writer of the process, which the
// tests read back, and the system clock, whose real waits the runs take
// unless a test hands in its own. The settings are left to the tests that prepare a model
// (`&AppSettings::shared()`): made earlier, their first reading would run
// before a test's own settings are in place. A test overrides the members it
// replaces.
inline TranscriptionService::Dependencies transcriptionDependencies()
{
    struct TestObjects {
        ModelDownloadCenter downloads;
        HttpClient http;
        ModelsObjects models{downloads, http};
        ResourcesObjects resources;
    };
    static TestObjects* const objects = new TestObjects;
    const ModelsModule models = objects->models.module();
    TranscriptionService::Dependencies dependencies;
    dependencies.catalog = &models.catalog;
    dependencies.installer = &models.installer;
    dependencies.registry = &objects->resources.module().registry;
    dependencies.downloadCenter = &models.downloads;
    dependencies.clock = &Clock::system();
    dependencies.history = &HistoryStore::shared();
    dependencies.transcriptWriter = TranscriptWriter::shared().get();
    dependencies.fileEngines = std::make_shared<FakeFileTranscriptionEngines>();
    dependencies.sampleEngines = std::make_shared<FakeSampleSpeechEngines>();
    return dependencies;
}

} // namespace qm::test
