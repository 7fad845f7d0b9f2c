// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/WhisperPreparationFixture.h"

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

} // namespace
} // namespace qm
