// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/ModelDownloadCenter.h"
#include "models/ModelsObjects.h"
#include "platform/http/HttpClient.h"
#include "resources/ResourcesObjects.h"
#include "speech/SpeechObjects.h"
#include "speech/server/MLXAudioClient.h"
#include "speech/server/QwenSpeechRuntimeInstaller.h"
#include "speech/server/QwenSpeechSidecarManager.h"
#include "speech/server/SpeechTelemetry.h"

#include <QThread>

#include <thread>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

// A speech area of its own, over models and resources no other test shares.
class SpeechObjectsTest : public ::testing::Test {
protected:
    // The order of these members matters. `models` is built from `downloads` and `http`, and
    // `objects` from `models`, `resources` and `telemetry`; members are built from top to bottom
    // and destroyed in reverse, so `objects` goes first.
    ModelDownloadCenter downloads;
    HttpClient http;
    ModelsObjects models{downloads, http};
    ResourcesObjects resources;
    SpeechTelemetry telemetry;
    SpeechObjects objects{models.module(), resources.module(), telemetry};
};

TEST_F(SpeechObjectsTest, TheSpeechServersObjectsAreOneSetMadeWhenFirstAskedFor)
{
    const SpeechModule module = objects.module();
    // This query reports the server without making it, so building the module must not have made
    // it either.
    EXPECT_EQ(objects.speechServerIfMade(), nullptr) << "start-up never reaches the optional server";
    // Addresses are compared because the module must refer to the very same object, not to an
    // equal one.
    EXPECT_EQ(&module.packLookup, &objects.packLookup());
    EXPECT_EQ(&module.systemSpeech, &objects.systemSpeech());

    // The read-aloud router and the server transcription share one client,
    // and the client works over the one manager.
    const MLXAudioClient& client = module.speechServerClient();
    EXPECT_EQ(&client, &objects.speechServerClient());
    // Asking for the client was enough to make the server manager it works over.
    ASSERT_NE(objects.speechServerIfMade(), nullptr);
    EXPECT_EQ(objects.speechServerIfMade(), &module.speechServer());
    EXPECT_EQ(&module.speechRuntimeInstaller(), &objects.speechRuntimeInstaller());
}

TEST_F(SpeechObjectsTest, AServerObjectAskedForOnAWorkerBelongsToTheMainThread)
{
    QwenSpeechSidecarManager* manager = nullptr;
    QwenSpeechRuntimeInstaller* installer = nullptr;
    // The main thread sits in `join()` meanwhile, so making these objects must not wait for its
    // event loop.
    std::thread([&] {
        manager = &objects.speechServer();
        installer = &objects.speechRuntimeInstaller();
    }).join();
    // Queued signals and timers run in the thread an object belongs to. The worker has already
    // ended, so objects left there would never get theirs.
    EXPECT_EQ(manager->thread(), QThread::currentThread());
    EXPECT_EQ(installer->thread(), QThread::currentThread());
}

} // namespace
} // namespace qm::test
