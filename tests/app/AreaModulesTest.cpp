// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppObjects.h"
#include "app/UpdaterService.h"
#include "library/LibraryObjects.h"
#include "models/ModelDownloadCenter.h"
#include "models/ModelsObjects.h"
#include "platform/http/HttpClient.h"
#include "resources/ResourcesObjects.h"
#include "services/transcription/TranscriptionService.h"
#include "services/wiring/ServicesObjects.h"
#include "speech/SpeechObjects.h"
#include "speech/server/SpeechTelemetry.h"

#include <gtest/gtest.h>

namespace qm::test {
namespace {

// Every area's composition root, made in layer order over the collaborators
// this test gives the lowest ones: each module hands on the objects its own
// root made over those, never another set.
TEST(AreaModules, EveryAreaBuildsItsModuleOverTheObjectsItIsGiven)
{
    ModelDownloadCenter downloads;
    HttpClient http;
    SpeechTelemetry telemetry;

    ResourcesObjects resourceObjects;
    const ResourcesModule resources = resourceObjects.module();
    ModelsObjects modelObjects(downloads, http);
    const ModelsModule models = modelObjects.module();
    EXPECT_EQ(&models.downloads, &downloads);
    EXPECT_EQ(&models.http, &http);

    LibraryObjects libraryObjects(resources);
    const LibraryModule library = libraryObjects.module();
    EXPECT_EQ(&library.history, &libraryObjects.history());
    EXPECT_EQ(&library.search, &libraryObjects.search());

    SpeechObjects speechObjects(models, resources, telemetry);
    const SpeechModule speech = speechObjects.module();
    EXPECT_EQ(&speech.telemetry, &telemetry);
    EXPECT_EQ(&speech.nemotron, &speechObjects.nemotron());
    EXPECT_EQ(&speech.parakeet, &speechObjects.parakeet());
    EXPECT_EQ(&speech.diarization, &speechObjects.diarization());
    EXPECT_EQ(&speech.packLookup, &speechObjects.packLookup());
    EXPECT_EQ(speechObjects.speechServerIfMade(), nullptr) << "the optional speech server waits to be asked for";

    ServicesObjects serviceObjects({resources, models, library, speech});
    const ServicesModule services = serviceObjects.module();
    EXPECT_EQ(&services.transcription, &serviceObjects.transcription());
    EXPECT_FALSE(services.transcription.status().state().isBusy);
    EXPECT_EQ(speechObjects.speechServerIfMade(), nullptr) << "making the services reaches no speech server";

    AppObjects appObjects(models);
    EXPECT_NO_THROW(appObjects.updater()) << "the update checker is made over the models' HTTP client";
}

} // namespace
} // namespace qm::test
