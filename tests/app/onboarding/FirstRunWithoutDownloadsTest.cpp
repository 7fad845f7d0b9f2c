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
#include "support/TestPaths.h"
#include "core/LocalizedDataSize.h"
#include "models/adaptive/AdaptiveModelID.h"
#include "speech/whisper/WhisperCppBackend.h"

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

// A person's first run on this computer, driven through the flow's view
// models over the live scans and install, with every connection sent to a
// counting proxy that answers none. `manifest` is the catalogue's manifest
// (none: no pack is configured).
class FirstRun {
public:
    explicit FirstRun(std::optional<QString> manifest)
        : m_proxy(m_connections.proxy())
        , m_catalog(downloader(), [manifest] { return manifest; })
        , m_settings(m_defaults, m_keychain, roles())
        , m_controller(m_settings, dependencies(), std::make_shared<test::FakeAdaptiveSetupReporting>(), options())
        , m_flow(context())
    {
        QObject::connect(&m_centre, &ModelDownloadCenter::itemsChanged,
                         [this] { m_listedADownload = m_listedADownload || !m_centre.items().isEmpty(); });
    }

    // Scans and walks to the package step.
    ::testing::AssertionResult reachPackage()
    {
        m_flow.appear(0); // no hardware yet: the flow scans
        if (!QM_PUMP_UNTIL(m_controller.hardware().has_value()) || !QM_PUMP_UNTIL(m_controller.phase() != Phase::scanning))
            return ::testing::AssertionFailure() << "the scan did not end";
        m_flow.next();
        m_flow.next();
        if (m_flow.step() != 2 || !package().hasSummary())
            return ::testing::AssertionFailure() << "no package step with its summary";
        return ::testing::AssertionSuccess();
    }

    // The main button, then Done once installed.
    ::testing::AssertionResult installAndFinish()
    {
        m_flow.defaultAction();
        if (!QM_PUMP_UNTIL(m_controller.phase() == Phase::installed))
            return ::testing::AssertionFailure() << m_controller.failureMessage().toStdString();
        if (!m_flow.showsDone())
            return ::testing::AssertionFailure() << "no Done button";
        m_flow.defaultAction();
        return ::testing::AssertionSuccess();
    }

    PackageStepModel& package() { return *m_flow.packageStep(); }
    AppSettings& settings() { return m_settings; }
    InMemoryUserDefaults& defaults() { return m_defaults; }
    int connections() { return m_connections.count(); }
    bool listedADownload() const { return m_listedADownload; }

private:
    std::shared_ptr<RegionalModelDownloader> downloader()
    {
        RegionalModelDownloader::Configuration downloads;
        downloads.localReuseRoots = QStringList();
        return std::make_shared<RegionalModelDownloader>(downloads);
    }
    static AppSettingsRoles roles()
    {
        AppSettingsRoles roles;
        roles.askBar = std::make_shared<test::FakeAskBarControl>();
        return roles;
    }
    std::shared_ptr<LiveAdaptiveSetupDependencies> dependencies()
    {
        LiveAdaptiveSetupReadings::Options readingOptions;
        readingOptions.catalog = &m_catalog;
        readingOptions.streaming = &NemotronStreamEngine::shared();
        // A terabyte free: what the package proposes does not depend on the
        // free space of the disk the tests run on.
        readingOptions.freeDiskBytes = 1'000'000'000'000;
        LiveAdaptiveSetupDependencies::Parts parts{std::make_shared<LiveAdaptiveSetupReadings>(readingOptions)};
        parts.catalog = &m_catalog;
        parts.settings = &m_settings;
        parts.streaming = readingOptions.streaming;
        return std::make_shared<LiveAdaptiveSetupDependencies>(parts);
    }
    AdaptiveSetupController::Options options()
    {
        AdaptiveSetupController::Options options;
        options.downloadCenter = &m_centre;
        return options;
    }
    OnboardingContext context()
    {
        OnboardingContext context;
        context.settings = &m_settings;
        context.adaptive = &m_controller;
        context.permissions = &m_permissions;
        return context;
    }

    ConnectionCounter m_connections;
    ProxyEnvironment m_proxy;
    RegionalModelCatalog m_catalog;
    InMemoryUserDefaults m_defaults;
    InMemoryKeychain m_keychain;
    AppSettings m_settings;
    ModelDownloadCenter m_centre;
    bool m_listedADownload = false;
    AdaptiveSetupController m_controller;
    test::FakeDictationPermissions m_permissions;
    OnboardingModel m_flow;
};

// With no model pack configured nothing may be fetched and no download may
// even be listed; the flow also leaves the model folder uncreated.
TEST(FirstRunWithoutDownloads, TheWholeFlowRequestsNothingAndCreatesNoModelFolder)
{
    const QString modelRoot = RegionalModelDownloader::defaultRootURL();
    ASSERT_FALSE(QDir(modelRoot).exists());
    FirstRun run(std::nullopt);
    ASSERT_TRUE(run.reachPackage());
    EXPECT_EQ(run.package().mainTitle(), u"Use installed package"_qs);
    ASSERT_TRUE(run.package().mainEnabled());

    ASSERT_TRUE(run.installAndFinish());
    EXPECT_TRUE(SettingsKeys::onboardingDone.read(run.defaults()));
    EXPECT_EQ(run.connections(), 0);
    EXPECT_FALSE(run.listedADownload());
    EXPECT_FALSE(QDir(modelRoot).exists());
}

// With the bundled manifest the package proposes a Whisper model with its
// download size, and nothing is fetched before the user approves. Declining
// it keeps the English system engine: the install downloads nothing and
// speech stays with the system engine.
TEST(FirstRunWithoutDownloads, TheBundledPackageProposesWhisperAndDecliningItKeepsTheSystemEngine)
{
    if (!WhisperCppBackend().isAvailable())
        GTEST_SKIP() << "this processor lacks the instructions whisper.cpp is built for";
    FirstRun run(test::sourceDirectory() + u"/resources/regional-model-manifest.json"_qs);
    ASSERT_TRUE(run.reachPackage());
    PackageContentsModel& contents = *run.package().contents();
    ASSERT_GE(contents.rowCount(), 1);
    const QModelIndex speech = contents.index(0);
    const QString line = contents.data(speech, PackageContentsModel::ModelLineRole).toString();
    const QString size = contents.data(speech, PackageContentsModel::StatusTextRole).toString();
    EXPECT_TRUE(line == subtitle(AdaptiveModelID::whisperLargeV3Turbo632MB) || line == subtitle(AdaptiveModelID::whisperSmall216MB))
        << line.toStdString();
    EXPECT_TRUE(size == localizedDataSize(574'041'195) || size == localizedDataSize(190'085'487)) << size.toStdString();
    EXPECT_EQ(run.package().mainTitle(), u"Install recommended package"_qs);
    EXPECT_EQ(run.connections(), 0);

    // Declining every proposed download (Whisper, and the neural voice the
    // package may propose beside it) leaves nothing to fetch.
    ASSERT_TRUE(contents.data(speech, PackageContentsModel::HasSwitchRole).toBool());
    for (int row = 0; row < contents.rowCount(); ++row) {
        if (contents.data(contents.index(row), PackageContentsModel::HasSwitchRole).toBool())
            contents.setIncluded(row, false);
    }
    EXPECT_EQ(run.package().mainTitle(), u"Continue without downloads"_qs);
    ASSERT_TRUE(run.installAndFinish());
    EXPECT_EQ(run.settings().transcriptionEngineRaw(), u"appleSpeech"_qs);
    EXPECT_EQ(run.connections(), 0);
    EXPECT_FALSE(run.listedADownload());
}

} // namespace
} // namespace qm
