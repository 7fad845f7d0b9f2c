// SPDX-License-Identifier: GPL-3.0-or-later
#include "OnboardingModel.h"
#include "core/Localization.h"
#include "OnboardingSetup.h"

#include "core/settings/SettingsKeys.h"
#include "platform/InMemoryKeychain.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/Gate.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace qm::test;
using Phase = AdaptiveSetupController::Phase;

// A controller that scanned this computer's Linux plan.
void scanLinuxPlan(OnboardingSetup& s)
{
    const MacHardwareSnapshot hardware = largeComputer();
    s.setup.scan(scanResult(linuxPlan(hardware), hardware, {AdaptiveModelID::systemSpeech}));
}

TEST(OnboardingModel, InitialStepIsClampedToTheThreeSteps)
{
    struct Case {
        int initial;
        int expected;
    };
    for (const Case c : {Case{-1, 0}, Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{7, 2}}) {
        OnboardingSetup s;
        scanLinuxPlan(s);
        OnboardingModel flow(s.context());
        flow.appear(c.initial);
        EXPECT_EQ(flow.step(), c.expected) << c.initial;
    }
}

TEST(OnboardingModel, ContinueAndBackWalkTheStepsWithoutSkippingOrLeaving)
{
    OnboardingSetup s;
    scanLinuxPlan(s);
    OnboardingModel flow(s.context());
    flow.appear(0);
    EXPECT_FALSE(flow.showsBack());
    flow.back();
    EXPECT_EQ(flow.step(), 0);
    flow.next();
    flow.next();
    EXPECT_EQ(flow.step(), 2);
    EXPECT_FALSE(flow.showsContinue());
    flow.next();
    EXPECT_EQ(flow.step(), 2);
    EXPECT_EQ(flow.counterText(), u"STEP 3 OF 3"_qs);
    // The heading takes the focus on a step change; its name carries the position.
    EXPECT_EQ(flow.headingAccessibleName(), u"Optimized for this computer, STEP 3 OF 3"_qs);
    flow.back();
    EXPECT_EQ(flow.step(), 1);
    EXPECT_EQ(flow.counterText(), u"STEP 2 OF 3"_qs);
}

TEST(OnboardingModel, ReturnContinuesThenInstallsThenFinishes)
{
    OnboardingSetup s;
    scanLinuxPlan(s);
    OnboardingModel flow(s.context());
    QSignalSpy finished(&flow, &OnboardingModel::finished);
    flow.appear(1);
    flow.defaultAction();
    EXPECT_EQ(flow.step(), 2);
    EXPECT_FALSE(flow.showsDone());

    flow.defaultAction(); // the package step's main button
    ASSERT_TRUE(QM_PUMP_UNTIL(s.controller().phase() == Phase::installed));
    EXPECT_TRUE(flow.showsDone());
    EXPECT_FALSE(flow.showsPackageControls());
    flow.defaultAction();
    EXPECT_EQ(finished.count(), 1);
}

// A language model that can never run here must not lock the user in: the
// role is pinned as unavailable and Done goes through.
TEST(OnboardingModel, DoneGoesThroughWithAnUnavailableLanguageModel)
{
    OnboardingSetup s;
    scanLinuxPlan(s);
    s.setup.install();
    ASSERT_EQ(s.controller().phase(), Phase::installed);
    OnboardingModel flow(s.context());
    QSignalSpy finished(&flow, &OnboardingModel::finished);
    flow.appear(2);
    ASSERT_TRUE(flow.showsDone());
    flow.finish();

    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(SettingsKeys::onboardingDone.read(s.defaults()));
    EXPECT_TRUE(SettingsKeys::betaNoticeShown.read(s.defaults()));
    // Written with its earlier value, so the key exists from now on.
    ASSERT_TRUE(SettingsKeys::betaTelemetryEnabled.isPresent(s.defaults()));
    EXPECT_FALSE(SettingsKeys::betaTelemetryEnabled.read(s.defaults()));
}

TEST(OnboardingModel, DoneWhileNotReadyWritesNothing)
{
    OnboardingSetup s;
    scanLinuxPlan(s); // scanned, not installed
    OnboardingModel flow(s.context());
    QSignalSpy finished(&flow, &OnboardingModel::finished);
    flow.appear(2);
    flow.finish();

    EXPECT_EQ(finished.count(), 0);
    EXPECT_FALSE(SettingsKeys::onboardingDone.isPresent(s.defaults()));
    EXPECT_FALSE(SettingsKeys::betaNoticeShown.isPresent(s.defaults()));
    EXPECT_FALSE(SettingsKeys::betaTelemetryEnabled.isPresent(s.defaults()));
}

TEST(OnboardingModel, StartupScansOnceWithoutHardwareAndNeverWhileInstalling)
{
    {
        OnboardingSetup s;
        const MacHardwareSnapshot hardware = largeComputer();
        s.setup.dependencies->verifiedScan = [&](std::stop_token) {
            return scanResult(linuxPlan(hardware), hardware, {AdaptiveModelID::systemSpeech});
        };
        OnboardingModel flow(s.context());
        flow.appear(0);
        EXPECT_EQ(s.controller().phase(), Phase::scanning);
        ASSERT_TRUE(QM_PUMP_UNTIL(s.controller().hardware().has_value()));
        EXPECT_EQ(s.setup.dependencies->calls().filter(u"scanAndPlanInBackground"_qs).size(), 1);
        EXPECT_EQ(flow.step(), 0); // onboarding not done: stays where it opened
    }
    {
        // An install started earlier and still running: the flow starts no scan.
        OnboardingSetup s;
        Gate release;
        s.setup.dependencies->speechWork = [&](const auto&, std::stop_token) { release.pass(); };
        const MacHardwareSnapshot hardware = largeComputer();
        s.setup.scan(scanResult(handPlan(hardware, AdaptiveModelID::whisperSmall216MB, AdaptiveModelID::gemma4E2B4Bit,
                                         std::nullopt),
                                hardware));
        s.controller().grantInstallConsent(false);
        s.controller().install();
        ASSERT_TRUE(QM_PUMP_UNTIL(s.controller().phase() == Phase::installing));
        const qsizetype scans = s.setup.dependencies->calls().filter(u"scanAndPlanInBackground"_qs).size();

        OnboardingModel flow(s.context());
        flow.appear(0);
        EXPECT_EQ(s.setup.dependencies->calls().filter(u"scanAndPlanInBackground"_qs).size(), scans);
        // Installing: Continue and Back do nothing, the cancel button stops the run.
        flow.next();
        EXPECT_EQ(flow.step(), 0);
        EXPECT_TRUE(flow.isInstalling());
        flow.cancelInstall();
        release.open();
        ASSERT_TRUE(QM_PUMP_UNTIL(!s.controller().isInstallRunning()));
        EXPECT_EQ(s.controller().phase(), Phase::ready);
        flow.next();
        EXPECT_EQ(flow.step(), 1);
    }
}

TEST(OnboardingModel, DoneOnboardingWithSetupRequiredOpensAtThePackageStep)
{
    OnboardingSetup s;
    SettingsKeys::onboardingDone.write(s.defaults(), true);
    scanLinuxPlan(s); // no readiness check of the engines yet: setup is required
    ASSERT_TRUE(s.controller().isSetupRequired());
    OnboardingModel flow(s.context());
    flow.appear(0);
    EXPECT_EQ(flow.step(), 2);
    EXPECT_TRUE(flow.packageStep()->showsKeep());
}

TEST(OnboardingModel, ChoosingRussianRelabelsTheFlowAtOnce)
{
    // The interface language is read from the standard store.
    InMemoryKeychain keychain;
    AppSettings settings(UserDefaults::standard(), keychain);
    OnboardingSetup s;
    scanLinuxPlan(s);
    OnboardingContext context = s.context();
    context.settings = &settings;
    OnboardingModel flow(context);
    flow.appear(0);
    QSignalSpy changed(&flow, &OnboardingModel::changed);
    EXPECT_EQ(localized(QStringLiteral("Continue")), u"Continue"_qs);

    flow.welcome()->setLanguageIndex(2);
    ASSERT_TRUE(QM_PUMP_UNTIL(changed.count() > 0));
    EXPECT_EQ(flow.counterText(), u"ШАГ 1 ИЗ 3"_qs);
    EXPECT_EQ(localized(QStringLiteral("Continue")), u"Продолжить"_qs);
    EXPECT_EQ(flow.headingAccessibleName(), u"Добро пожаловать в Quillmarsh, ШАГ 1 ИЗ 3"_qs);
    EXPECT_EQ(flow.packageStep()->mainTitle(), u"Использовать установленный пакет"_qs);
    // The plan was made in English; why the assistant cannot run reads in Russian now.
    EXPECT_EQ(flow.packageStep()->contents()->rows().at(1).problem,
              u"Эта локальная модель ИИ недоступна на этой платформе."_qs);
    // The languages' own names stay as they are.
    EXPECT_EQ(flow.welcome()->languageOptions().mid(1),
              QStringList({u"English"_qs, u"Русский"_qs, u"Español"_qs}));
    UserDefaults::standard().remove(SettingsKeys::uiLanguageRaw.name());
}

} // namespace
} // namespace qm
