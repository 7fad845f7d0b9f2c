// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/AppSettings.h"
#include "models/ModelDownloadCenter.h"
#include "models/RegionalModelCatalog.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "platform/InMemoryKeychain.h"
#include "platform/InMemoryUserDefaults.h"
#include "services/adaptive/LiveAdaptiveSetupDependencies.h"
#include "services/adaptive/LiveAdaptiveSetupReadings.h"
#include "speech/nemotron/NemotronStreamEngine.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeAdaptiveSetupReporting.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Starts work that calls `finished` when it ends, and runs the main thread's
// events until it has.
::testing::AssertionResult runUntilFinished(const std::function<void(std::function<void()> finished)>& start)
{
    bool done = false;
    start([&] { done = true; });
    return QM_PUMP_UNTIL(done);
}

// A fresh home on this computer: the system recogniser's English model is
// installed by the system packages, nothing else. The plan this computer
// gets downloads nothing, so the install quotes no bytes and starts no download.
TEST(AdaptiveSetupOnThisComputer, InstallsWhatThisComputerCanRunWithoutAnyRequest)
{
    // As the services wiring does: the streaming engine belongs to the main thread.
    NemotronStreamEngine::shared();
    InMemoryUserDefaults defaults;
    InMemoryKeychain keychain;
    AppSettings settings(defaults, keychain);
    auto reporting = std::make_shared<test::FakeAdaptiveSetupReporting>();
    LiveAdaptiveSetupReadings::Options readingOptions;
    readingOptions.catalog = &RegionalModelCatalog::shared();
    readingOptions.streaming = &NemotronStreamEngine::shared();
    LiveAdaptiveSetupDependencies::Parts parts{std::make_shared<LiveAdaptiveSetupReadings>(readingOptions),
                                               &RegionalModelCatalog::shared(), nullptr, &settings};
    parts.streaming = &NemotronStreamEngine::shared();
    auto dependencies = std::make_shared<LiveAdaptiveSetupDependencies>(parts);
    AdaptiveSetupController controller(settings, dependencies, reporting, AdaptiveSetupController::Options{});

    ASSERT_TRUE(runUntilFinished([&](auto finished) { controller.rescan([finished](bool) { finished(); }); }));
    ASSERT_EQ(controller.phase(), AdaptiveSetupController::Phase::ready) << controller.failureMessage().toStdString();
    ASSERT_TRUE(controller.plan());
    EXPECT_EQ(controller.plan()->whisperModel.model.id, AdaptiveModelID::systemSpeech);

    QElapsedTimer elapsed;
    elapsed.start();
    ASSERT_TRUE(runUntilFinished([&](auto finished) {
        QObject::connect(&controller, &AdaptiveSetupController::installFinished, &controller, finished);
        controller.grantInstallConsent(false);
        controller.install();
    }));
    EXPECT_LT(elapsed.elapsed(), 5000);
    EXPECT_EQ(controller.phase(), AdaptiveSetupController::Phase::installed) << controller.failureMessage().toStdString();
    EXPECT_EQ(controller.progressNote(),
              u"Installed what this computer can run — The local language model is not available on Linux yet."_qs);
    EXPECT_EQ(settings.transcriptionEngineRaw(), u"appleSpeech"_qs);
    EXPECT_EQ(settings.ttsEngineRaw(), u"system"_qs);
    EXPECT_FALSE(settings.assistantEnabled());
    EXPECT_TRUE(settings.adaptiveLLMManualOverride());
    EXPECT_TRUE(controller.isReadyToUse());

    const qsizetype openedBefore = reporting->named(u"setup.opened"_qs).size();
    ASSERT_TRUE(runUntilFinished([&](auto finished) { controller.rescan([finished](bool) { finished(); }); }));
    EXPECT_EQ(controller.phase(), AdaptiveSetupController::Phase::installed);
    EXPECT_EQ(reporting->named(u"setup.opened"_qs).size(), openedBefore);
    const QList<test::FakeAdaptiveSetupReporting::Event> started = reporting->named(u"setup.started"_qs);
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0].numbers.value(u"quotedBytes"_qs), 0.0);
    EXPECT_TRUE(ModelDownloadCenter::shared().items().isEmpty());
}

} // namespace
} // namespace qm
