// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/WhisperPreparationFixture.h"

#include "speech/whisper/LinuxWhisperBackend.h"
#include "speech/whisper/WhisperUnavailableError.h"
#include "support/EventLoop.h"
#include "support/LoggedText.h"
#include "support/services/TranscriptionDependencies.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include <thread>

namespace qm {
namespace {

using test::drainMainThread;
using namespace std::chrono_literals;

class WhisperEngineLoadTest : public test::WhisperPreparationFixture {
protected:
    WhisperEngineConfiguration configuration(const QString& model) const
    {
        WhisperEngineConfiguration c;
        c.model = model;
        c.modelFolder = home.filePath(model);
        return c;
    }

    std::shared_ptr<WhisperEngine> loadEngine(const QString& model)
    {
        return service->loadWhisperEngine(configuration(model), model);
    }
};

TEST_F(WhisperEngineLoadTest, TheWorkersFootprintFollowsTheExpectedDownloadWithA160MiBFloor)
{
    struct Case {
        QString model;
        LocalResourceFootprint footprint;
    };
    const Case cases[] = {
        {QString::fromLatin1(turbo), {860'891'884, 1'291'337'826, 645'668'913, 0}},
        {u"whisper-medium"_qs, {223'696'213, 335'544'320, 167'772'160, 0}},
        {QString(), {223'696'213, 335'544'320, 167'772'160, 0}},
        {QString::fromLatin1(small), {289'801'017, 434'701'526, 217'350'763, 0}},
    };
    for (const Case& c : cases) {
        const LocalWorkerDescriptor descriptor = service->speechWorkerDescriptor(c.model);
        EXPECT_EQ(descriptor.footprint, c.footprint) << c.model.toStdString();
        EXPECT_EQ(descriptor.id, LocalWorkerID("speech.universal"));
        EXPECT_EQ(descriptor.retention, LocalWorkerRetention::interactiveWarm);
    }
}

TEST_F(WhisperEngineLoadTest, TheSameVariantIsReusedWithoutASecondCreation)
{
    const auto first = loadEngine(QString::fromLatin1(small));
    const auto second = loadEngine(QString::fromLatin1(small));
    EXPECT_EQ(first, second);
    EXPECT_EQ(backend->creations(), 1);
    EXPECT_TRUE(speechWorker()->isResident);
    EXPECT_EQ(coordinator->currentSnapshot().workers.size(), 1u);
}

TEST_F(WhisperEngineLoadTest, ASwitchDropsTheOldEngineBeforeTheNewLoadIsAdmitted)
{
    const auto first = loadEngine(QString::fromLatin1(small));
    backend->hold();
    std::shared_ptr<WhisperEngine> second;
    std::thread load([&] { second = loadEngine(QString::fromLatin1(turbo)); });
    ASSERT_TRUE(backend->waitForHeldCreation());
    // While the new engine is created: the old one is gone and the new load
    // holds its reservation.
    EXPECT_FALSE(service->whisper());
    EXPECT_FALSE(service->loadedWhisperModelName());
    EXPECT_EQ(speechWorker()->phase, LocalWorkerPhase::reserving);
    EXPECT_FALSE(speechWorker()->isResident);
    backend->release();
    load.join();
    EXPECT_NE(first, second);
    EXPECT_EQ(service->whisper(), second);
    EXPECT_EQ(service->loadedWhisperModelName(), QString::fromLatin1(turbo));
    EXPECT_EQ(backend->creations(), 2);
    EXPECT_TRUE(speechWorker()->isResident);
    EXPECT_EQ(speechWorker()->footprint.metalBytes, 645'668'913u);
}

TEST_F(WhisperEngineLoadTest, AnEvictionWaitsForTheGateAndThenDropsTheEngine)
{
    const QString model = QString::fromLatin1(small);
    publish(model);
    serveFiles();
    load(model);
    ASSERT_TRUE(service->state().whisperReady);
    const LocalWorkerDescriptor descriptor = service->speechWorkerDescriptor(model);

    // A transcription holds the gate.
    service->modelGate().wait();
    std::atomic_bool evicted = false;
    std::thread eviction([&] { evicted = descriptor.unload(); });
    ASSERT_TRUE(QM_PUMP_UNTIL(service->modelGate().waitingCount() == 1));
    EXPECT_FALSE(evicted);
    EXPECT_TRUE(service->whisper());
    service->modelGate().signal();
    eviction.join();
    EXPECT_TRUE(evicted);
    EXPECT_FALSE(service->whisper());
    EXPECT_FALSE(service->loadedWhisperModelName());
    EXPECT_FALSE(service->state().whisperReady);

    // After the service is gone an eviction answers at once.
    service.reset();
    EXPECT_TRUE(descriptor.unload());
}

TEST_F(WhisperEngineLoadTest, TheLinuxBackEndRefusesCreationWithItsOwnText)
{
    LinuxWhisperBackend backEnd;
    EXPECT_FALSE(backEnd.isAvailable());
    try {
        backEnd.create(configuration(QString::fromLatin1(small)), {});
        ADD_FAILURE() << "the Linux back end created an engine";
    } catch (const WhisperUnavailableError& error) {
        EXPECT_EQ(error.localizedDescription(), u"The Whisper speech engine is not available on this platform."_qs);
    }
}

// A fresh home on Linux: the start-up's speech-model step ends with the
// refusal note, makes no request (the strict server expects none) and
// creates nothing under "models/v1", even for a pinned, released variant.
TEST_F(WhisperEngineLoadTest, OnLinuxTheStartUpStepEndsWithTheRefusalAndTouchesNothing)
{
    const QString model = QString::fromLatin1(turbo);
    SettingsKeys::whisperModelRaw.write(UserDefaults::standard(), model);
    publish(model);
    TranscriptionService::Dependencies d = test::transcriptionDependencies();
    d.settings = &AppSettings::shared();
    d.backend = std::make_shared<LinuxWhisperBackend>();
    d.neighbours = neighbours;
    d.catalog = catalog.get();
    d.installer = installer.get();
    d.registry = registry.get();
    d.downloadCenter = &center;
    d.clock = &clock;
    service = std::make_unique<TranscriptionService>(d);

    TranscriptionControl& startUp = *service;
    std::atomic_bool done = false;
    startUp.prepareSpeechModel([&] { done = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(done.load()));
    drainMainThread();

    EXPECT_EQ(service->engineNote(), u"This speech option is not available in this build. Choose a recommended quality level in Settings."_qs);
    EXPECT_FALSE(service->whisperReady());
    EXPECT_FALSE(service->isLoadingModel());
    EXPECT_EQ(service->currentModel(), model);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(QFileInfo::exists(TranscriptionService::modelsFolder()));
    EXPECT_TRUE(neighbours->eventNames().isEmpty());
    EXPECT_TRUE(test::loggedLines().contains(u"\""_qs + model + u"\": the Whisper speech engine is not available"_qs));
}

} // namespace
} // namespace qm
