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
#include "speech/nemotron/NemotronStreamEngine.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeAdaptiveSetupReporting.h"
#include "support/fakes/FakeAskBarControl.h"

#include <QDir>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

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

// The proxy every connection is sent to: a plain listener that counts the
// connections it is offered and answers none. Any fetch, whatever its origin
// (a plain request or the tunnel of an encrypted one), opens a connection here
// first, so a count of zero means nothing was fetched, even by a caller that
// shrugs off the failed fetch.
class ConnectionCounter {
public:
    ConnectionCounter()
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++m_count;
                socket->abort();
                socket->deleteLater();
            }
        });
    }
    QByteArray proxy() const { return "http://127.0.0.1:" + QByteArray::number(m_server.serverPort()); }
    // Connections offered so far, including any still waiting to be taken.
    int count()
    {
        m_server.waitForNewConnection(100);
        return m_count;
    }

private:
    QTcpServer m_server;
    int m_count = 0;
};

// A person's first run on this computer, driven through the flow's view models
// over the live scans and install: with no model pack configured nothing may
// be fetched and no download may even be listed. Every connection goes to a
// counting proxy that answers none. The flow must also leave the model folder
// uncreated.
TEST(FirstRunWithoutDownloads, TheWholeFlowRequestsNothingAndCreatesNoModelFolder)
{
    ConnectionCounter connections;
    const ProxyEnvironment proxy(connections.proxy());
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
    readingOptions.streaming = &NemotronStreamEngine::shared();
    auto readings = std::make_shared<LiveAdaptiveSetupReadings>(readingOptions);
    LiveAdaptiveSetupDependencies::Parts parts{readings};
    parts.catalog = &catalog;
    parts.settings = &settings;
    parts.streaming = readingOptions.streaming;
    ModelDownloadCenter centre;
    bool listedADownload = false;
    QObject::connect(&centre, &ModelDownloadCenter::itemsChanged,
                     [&] { listedADownload = listedADownload || !centre.items().isEmpty(); });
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
    ASSERT_TRUE(QM_PUMP_UNTIL(controller.hardware().has_value()));
    ASSERT_TRUE(QM_PUMP_UNTIL(controller.phase() != Phase::scanning));
    flow.next();
    flow.next();
    ASSERT_EQ(flow.step(), 2);
    PackageStepModel& package = *flow.packageStep();
    ASSERT_TRUE(package.hasSummary());
    EXPECT_EQ(package.mainTitle(), u"Use installed package"_qs);
    ASSERT_TRUE(package.mainEnabled());

    flow.defaultAction();
    ASSERT_TRUE(QM_PUMP_UNTIL(controller.phase() == Phase::installed))
        << controller.failureMessage().toStdString();
    ASSERT_TRUE(flow.showsDone());
    flow.defaultAction();
    EXPECT_TRUE(SettingsKeys::onboardingDone.read(defaults));

    EXPECT_EQ(connections.count(), 0);
    EXPECT_FALSE(listedADownload);
    EXPECT_FALSE(QDir(modelRoot).exists());
}

} // namespace
} // namespace qm
