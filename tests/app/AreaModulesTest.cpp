// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppObjects.h"
#include "app/UpdaterService.h"
#include "library/LibraryObjects.h"
#include "models/ModelDownloadCenter.h"
#include "models/ModelsObjects.h"
#include "platform/InMemoryNotificationCenter.h"
#include "platform/InMemoryProcessActivity.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/http/HttpClient.h"
#include "resources/ResourcesObjects.h"
#include "services/transcription/TranscriptionService.h"
#include "services/wiring/ServicesObjects.h"
#include "speech/SpeechObjects.h"
#include "speech/server/SpeechTelemetry.h"
#include "support/fakes/FakeFileManager.h"
#include "translation/FakeEngine.h"
#include "translation/TranslationObjects.h"
#include "translation/jobs/TranslationJobController.h"
#include "translation/jobs/TranslationWorkPools.h"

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

// The translation area's root over a scripted model and in-memory platform
// services: its module hands on the root's controller, client and threads,
// and the root's model calls and client are the current ones only while it
// lives; the ones current before it come back when it goes.
TEST(AreaModules, TranslationBuildsItsModuleOverTheModelItIsGivenForAsLongAsItLives)
{
    test::FakeEngine outer;
    const TranslationEngine::ScopedEngineServices outerServices(outer.services());
    const ScopedTranslationClient outerClient(TranslationClient::test());
    test::FakeEngine model;
    InMemoryUserDefaults defaults;
    InMemoryNotificationCenter notifications;
    FakeFileManager files;
    InMemoryProcessActivity activity;
    TranslationJobEnvironment jobs;
    jobs.defaults = &defaults;
    jobs.notifications = &notifications;
    jobs.fileManager = &files;
    jobs.processActivity = &activity;
    const auto askTheCurrentModel = [] {
        TranslationEngine::EngineServices::current().generate(ChatRequest{}, {}).waitForFinished();
    };
    {
        TranslationObjects objects({model.services(), {}, jobs});
        const TranslationModule translation = objects.module();
        EXPECT_EQ(&translation.jobs, &objects.jobs());
        EXPECT_EQ(&translation.jobs.pools(), &objects.pools()) << "the jobs run on the root's threads";
        EXPECT_EQ(translation.translationClient.workers, &objects.pools().requests);
        EXPECT_EQ(TranslationClient::current().workers, &objects.pools().requests);
        EXPECT_EQ(objects.sharedJobs().get(), &objects.jobs());
        askTheCurrentModel();
        EXPECT_EQ(model.recorded().size(), 1u);
        EXPECT_TRUE(outer.recorded().empty());
    }
    askTheCurrentModel();
    EXPECT_EQ(model.recorded().size(), 1u);
    EXPECT_EQ(outer.recorded().size(), 1u) << "the model calls current before are back";
    EXPECT_EQ(TranslationClient::current().workers, nullptr);
    EXPECT_FALSE(TranslationClient::current().detectServer()) << "the client current before is back";
}

} // namespace
} // namespace qm::test
