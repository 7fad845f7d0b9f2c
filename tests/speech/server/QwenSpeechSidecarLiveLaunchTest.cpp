// SPDX-License-Identifier: GPL-3.0-or-later
// These tests start the speech server program for real, on 127.0.0.1:8765;
// CTest runs them one at a time (a resource lock on the port).

#include "platform/LoopbackListenerOwnership.h"
#include "platform/StandardFolders.h"
#include "platform/http/HttpClient.h"
#include "resources/LocalEngineResourceRegistry.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/UseLease.h"
#include "speech/server/QwenSpeechRuntime.h"
#include "speech/server/QwenSpeechServerControl.h"
#include "speech/server/QwenSpeechSidecarManager.h"
#include "support/EventLoop.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <future>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

using State = QwenSpeechSidecarState;
// The port is repeated as a number in nobodyListensAt8765(); the two have to stay equal.
const QString managedURL = QStringLiteral("http://127.0.0.1:8765");
const QString revision = QStringLiteral("0123456789abcdef0123456789abcdef01234567");

// Uses stat(), so a link would be followed to its target. A missing path gives mode 0, which
// matches none of the expected modes.
mode_t modeOf(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

// Any answer other than nobody counts as taken, whoever the listener belongs to.
bool nobodyListensAt8765()
{
    return LoopbackListenerOwnership().ownerForCurrentUser(QStringLiteral("127.0.0.1"), 8765)
           == LoopbackListenerOwnership::Owner::nobody;
}

// The installed runtime's server program is the fake server script; the
// manager has its real dependencies, except that packs pass verification.
class LiveLaunchFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test's body, so a foreign server on the port is never
        // mistaken for the one under test.
        ASSERT_TRUE(nobodyListensAt8765()) << "something else listens at 127.0.0.1:8765";
        const QString executable = QwenSpeechRuntime::serverExecutablePath();
        // QFile::copy() neither creates folders nor overwrites a file, so the folder is made first
        // and no server program may lie there yet.
        QDir().mkpath(QFileInfo(executable).absolutePath());
        ASSERT_TRUE(QFile::copy(sourceDirectory() + QStringLiteral("/tests/fixtures/speech/fake-mlx-audio-server.py"),
                                executable));
        QFile::setPermissions(executable, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        QwenSpeechSidecarManager::Options options;
        options.dependencies = QwenSpeechSidecarDependencies::live(HttpClient::shared());
        // Replaced after live() has filled in the rest and before the options move into the
        // manager. The configuration below names a pack file that the fixture does not create, so
        // a real check could not pass.
        options.dependencies.verifyPack = [](const QwenSpeechSidecarPack&) { return true; };
        options.registry = &registry;
        manager = std::make_unique<QwenSpeechSidecarManager>(std::move(options));
    }

    void TearDown() override
    {
        // TearDown() also runs when SetUp() failed early, and then there is no manager.
        if (manager)
            manager->terminateOwnedProcess();
        // The next test asserts a free port at its start, so this one waits until its own server
        // has let go of it.
        EXPECT_TRUE(QM_PUMP_UNTIL(nobodyListensAt8765()));
    }

    // With false the configuration is the same except for the switch, which makes apply() stop the
    // running server.
    QwenSpeechSidecarConfiguration configuration(bool enabled = true) const
    {
        QwenSpeechSidecarConfiguration c;
        c.enabled = enabled;
        c.serverURLRaw = managedURL;
        c.executable = QwenSpeechRuntime::serverExecutablePath();
        const QString product = StandardFolders::applicationSupport() + QStringLiteral("/Quillmarsh");
        c.hfHome = product + QStringLiteral("/hf-home");
        c.runtimeDirectory = product + QStringLiteral("/qwen-speech-runtime");
        c.logPath = StandardFolders::logs() + QStringLiteral("/Quillmarsh/qwen-speech-sidecar.log");
        c.packRoot = packs.path();
        c.regionalRoot = product + QStringLiteral("/models/v1");
        c.packs = {{QStringLiteral("mlx-community/Qwen3-ASR-0.6B-8bit"), revision,
                    packs.path() + QStringLiteral("/mlx-community--Qwen3-ASR-0.6B-8bit/") + revision, std::nullopt,
                    {{QStringLiteral("model.safetensors"), 10, QString(64, u'0')}}}};
        return c;
    }

    // Applies on a worker while the main thread serves the launch.
    void applyAndWait(const QwenSpeechSidecarConfiguration& c)
    {
        auto done = std::async(std::launch::async, [&] { manager->apply(c); });
        ASSERT_TRUE(QM_PUMP_UNTIL(test::hasEnded(done), std::chrono::seconds(60)));
        // Rethrows in the test's thread whatever apply() threw on the worker.
        done.get();
    }

    QTemporaryDir packs;
    std::shared_ptr<LocalComputeCoordinator> compute = LocalComputeCoordinator::create();
    std::shared_ptr<LocalResourceCoordinator> coordinator = [] {
        LocalResourceEnvironment environment;
        // A fixed 16 GiB, so the test machine's real memory does not decide whether a launch is
        // admitted.
        environment.physicalMemoryBytes = 16ull * 1024 * 1024 * 1024;
        return LocalResourceCoordinator::create(LocalComputeCoordinator::create(), environment);
    }();
    // Built from the two coordinators above and used by the manager below, so the order of these
    // members matters. The manager is destroyed first.
    LocalEngineResourceRegistry registry{coordinator, compute};
    std::unique_ptr<QwenSpeechSidecarManager> manager;
};

TEST_F(LiveLaunchFixture, LiveLaunchStartsTheInstalledServerThatAnswersOnlyItsSecretAndQuittingEndsIt)
{
    applyAndWait(configuration());
    ASSERT_EQ(manager->state(), State::ready(QwenSpeechSidecarOwnership::quillMarsh, {configuration().packs.front().packPath()}));

    const QString log = StandardFolders::logs() + QStringLiteral("/Quillmarsh/qwen-speech-sidecar.log");
    EXPECT_EQ(modeOf(log), 0600u);
    EXPECT_EQ(modeOf(QFileInfo(log).absolutePath()), 0700u);
    QFile logFile(log);
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(logFile.readAll().contains("listening on 127.0.0.1 8765"));

    // Without the launch's secret the server answers nothing.
    HttpRequest request;
    request.url = QUrl(managedURL + QStringLiteral("/v1/models"));
    // The request carries no secret. A 401 shows both that the server is up and that it refuses.
    EXPECT_EQ(HttpClient::shared().fetch(request, 1 << 16).status, 401);

    // The listener is this user's and the child's own: a use lease is given.
    auto lease = manager->acquireUse(QUrl(managedURL), LocalComputeCoordinator::Workload::fileSpeech, {});
    ASSERT_TRUE(lease);
    // Waits for the release to finish, so that no lease is open when the quit call comes.
    lease->release().wait();

    // The quit sequence's call.
    QwenSpeechServerControl control([this] { return manager.get(); });
    control.terminateOwnedServer();
    // The state is idle as soon as the call returns, while the port may take a moment longer and
    // is waited for.
    EXPECT_EQ(manager->state(), State::idle());
    EXPECT_TRUE(QM_PUMP_UNTIL(nobodyListensAt8765()));
}

TEST_F(LiveLaunchFixture, LiveLaunchServerThatIgnoresTerminateIsKilledAboutFiveSecondsAfterTheStop)
{
    // Put beside the server program before the launch; it is the only thing that sets this run
    // apart from an ordinary one.
    QFile marker(QFileInfo(QwenSpeechRuntime::serverExecutablePath()).absolutePath() + QStringLiteral("/ignore-terminate"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    applyAndWait(configuration());
    ASSERT_EQ(manager->state().stateCase(), State::Case::ready);

    const auto before = std::chrono::steady_clock::now();
    // apply() returns only after the server has been stopped, so the time around it is the time
    // the stop took.
    applyAndWait(configuration(false));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    EXPECT_EQ(manager->state(), State::disabled());
    // The server gets about five seconds to end by itself. Under 4.5 it was killed too early or
    // did obey the request; the upper bound leaves about four seconds for a slow machine.
    EXPECT_GE(seconds, 4.5);
    EXPECT_LT(seconds, 9.0);
    EXPECT_TRUE(QM_PUMP_UNTIL(nobodyListensAt8765()));
}

} // namespace
} // namespace qm::test
