// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeDictationPermissions.h"
#include "OnboardingModel.h"

#include "core/settings/AppSettings.h"
#include "core/settings/SettingsKeys.h"
#include "models/ModelDownloadCenter.h"
#include "models/RegionalModelCatalog.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "platform/InMemoryKeychain.h"
#include "platform/InMemoryUserDefaults.h"
#include "services/adaptive/LiveAdaptiveSetupDependencies.h"
#include "services/adaptive/LiveAdaptiveSetupReadings.h"
#include "support/fakes/FakeAdaptiveSetupReporting.h"
#include "support/fakes/FakeAskBarControl.h"
#include "support/https/HttpsTestServer.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace qm {
namespace {

using Phase = AdaptiveSetupController::Phase;

// Sends every outgoing connection of this process (mirrors, the model hub, the
// helper's releases) through `proxy` while it lives.
class ProxyEnvironment {
public:
    explicit ProxyEnvironment(const QByteArray& proxy)
    {
        for (const char* name : names)
            qputenv(name, proxy);
        qunsetenv("no_proxy");
        qunsetenv("NO_PROXY");
    }
    ~ProxyEnvironment()
    {
        for (const char* name : names)
            qunsetenv(name);
    }

private:
    static constexpr const char* names[] = {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"};
};

// A person's first run on this computer, driven through the flow's view models
// over the live scans and install: with no model pack configured nothing may
// be fetched. Every origin is this test's strict server, which fails the test
// on any request; a fetch that got past it could not reach anything else and
// would fail the install. The flow must also leave the model folder uncreated.
TEST(FirstRunWithoutDownloads, TheWholeFlowRequestsNothingAndCreatesNoModelFolder)
{
    test::HttpsTestServer server; // expects nothing: any request fails the test
    const ProxyEnvironment proxy(server.origin().toUtf8());
    const QString modelRoot = RegionalModelDownloader::defaultRootURL();
    ASSERT_FALSE(QDir(modelRoot).exists());

    RegionalModelDownloader::Configuration downloads;
    downloads.localReuseRoots = QStringList();
    auto downloader = std::make_shared<RegionalModelDownloader>(downloads);
    // No pack is configured: the catalogue has no manifest to read.
    RegionalModelCatalog catalog(downloader, [] { return std::optional<QString>(); });

    InMemoryUserDefaults defaults;
    InMemoryKeychain keychain;
    AppSettingsRoles roles;
    roles.askBar = std::make_shared<test::FakeAskBarControl>();
    AppSettings settings(defaults, keychain, std::move(roles));
    LiveAdaptiveSetupReadings::Options readingOptions;
    readingOptions.catalog = &catalog;
    auto readings = std::make_shared<LiveAdaptiveSetupReadings>(readingOptions);
    LiveAdaptiveSetupDependencies::Parts parts{readings};
    parts.catalog = &catalog;
    parts.settings = &settings;
    ModelDownloadCenter centre;
    AdaptiveSetupController::Options options;
    options.downloadCenter = &centre;
    AdaptiveSetupController controller(settings, std::make_shared<LiveAdaptiveSetupDependencies>(parts),
                                       std::make_shared<test::FakeAdaptiveSetupReporting>(), std::move(options));

    test::FakeDictationPermissions permissions;
    OnboardingContext context;
    context.settings = &settings;
    context.adaptive = &controller;
    context.permissions = &permissions;
    OnboardingModel flow(context);

    flow.appear(0); // no hardware yet: the flow scans
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.hardware().has_value(); }, 10'000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.phase() != Phase::scanning; }, 10'000));
    flow.next();
    flow.next();
    ASSERT_EQ(flow.step(), 2);
    PackageStepModel& package = *flow.packageStep();
    ASSERT_TRUE(package.hasSummary());
    EXPECT_EQ(package.mainTitle(), u"Use installed package"_qs);
    ASSERT_TRUE(package.mainEnabled());

    flow.defaultAction();
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.phase() == Phase::installed; }, 10'000))
        << controller.failureMessage().toStdString();
    ASSERT_TRUE(flow.showsDone());
    flow.defaultAction();
    EXPECT_TRUE(SettingsKeys::onboardingDone.read(defaults));

    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(QDir(modelRoot).exists());
}

} // namespace
} // namespace qm
