// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeSpeechServer.h"
#include "SidecarTestDoubles.h"

#include "base/CancellationError.h"
#include "base/Clock.h"
#include "platform/http/HttpClient.h"
#include "resources/LocalEngineResourceRegistry.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/UseLease.h"
#include "speech/server/QwenSpeechSidecarLaunch.h"
#include "speech/server/MLXAudioClient.h"
#include "speech/server/QwenSpeechSidecarManager.h"
#include "speech/server/SpeechPackDirectoryLookup.h"
#include "speech/server/SpeechTelemetry.h"
#include "platform/InMemoryUserDefaults.h"
#include "support/EventLoop.h"
#include "support/WatchedThread.h"

#include <QTemporaryDir>

#include <future>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

using State = QwenSpeechSidecarState;
using Error = QwenSpeechSidecarError;
using Ownership = QwenSpeechSidecarOwnership;

constexpr std::uint64_t GiB = 1024ull * 1024 * 1024;
// Forty lower-case hex digits, used by pack() both as the revision and as the last folder of the
// pack's path. A test that changes one of the two without the other gets an invalid pin.
const QString revision = QStringLiteral("0123456789abcdef0123456789abcdef01234567");

// Fixes the physical memory the coordinator reckons with at 17,179,869,184 bytes, whatever the
// machine running the tests has.
LocalResourceEnvironment sixteenGiB()
{
    LocalResourceEnvironment environment;
    environment.physicalMemoryBytes = 16 * GiB;
    return environment;
}

// A manager over a fake server, a manual clock whose sleeps pass at once,
// a resource coordinator of its own and, unless a test says otherwise, socket
// tables in which nobody listens (so the fake server's address passes the
// ownership check). Requests to 127.0.0.1:8765 go to the fake server, which
// answers only once the fake launch has "started" it, and then only requests
// that carry the launch's secret.
class SidecarManagerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Until `started` is set the listing answers 503, which the manager does not take for a
        // ready server. Afterwards it reports what the fake server holds at that moment, so a load
        // or unload shows up in the next listing.
        server.setHandler("GET", "/v1/models", [this](const FakeSpeechServer::Request&) {
            if (!started)
                return FakeSpeechServer::Reply{503, "application/json", "{}"};
            QByteArray body = R"({"object":"list","data":[)";
            const QStringList loaded = server.loadedModels();
            // The comma goes before each entry but the first: models a and b give
            // {"object":"list","data":[{"id":"a"},{"id":"b"}]}, and no models give an empty array.
            for (qsizetype i = 0; i < loaded.size(); ++i)
                body += (i ? "," : "") + QByteArray(R"({"id":")") + loaded.at(i).toUtf8() + "\"}";
            return FakeSpeechServer::Reply{200, "application/json", body + "]}"};
        });
        makeManager(std::make_shared<FakeSocketTables>());
    }

    // Tests that need other socket tables call this again before their first apply(). The new
    // manager is built before the assignment destroys the old one, and both share the fixture's
    // registry, clock and fake server.
    void makeManager(std::shared_ptr<ProcSocketTables> tables)
    {
        QwenSpeechSidecarManager::Options options;
        options.dependencies = dependencies();
        options.registry = &registry;
        options.socketTables = std::move(tables);
        // The lock pairs with the one in recordedStates(), so the observer may be called on
        // another thread than the test's, as happens when a test runs apply() through std::async.
        options.stateObserver = [this](const State& state) {
            std::lock_guard lock(m_mutex);
            states.push_back(state);
        };
        manager = std::make_unique<QwenSpeechSidecarManager>(std::move(options));
    }

    // Every call builds a fresh set of functions, so a test can replace one of them for a manager
    // of its own. The functions capture the fixture, so such a manager still adds to the same
    // `launches` and counters and must not outlive the fixture.
    QwenSpeechSidecarDependencies dependencies()
    {
        QwenSpeechSidecarDependencies d;
        d.isExecutable = [](const QString&) { return true; };
        d.verifyPack = [this](const QwenSpeechSidecarPack&) {
            ++verifications;
            return true;
        };
        d.preparePrivateDirectory = [](const QString&) {};
        d.request = [this](const HttpRequest& request, std::stop_token token) {
            HttpRequest redirected = request;
            // Port 8765 alone is redirected. Tests that adopt a server pass the fake server's own
            // address, which goes out unchanged.
            if (redirected.url.port() == 8765)
                redirected.url.setPort(server.port());
            return HttpClient::shared().fetch(redirected, 1 << 20, token);
        };
        d.launch = [this](const QwenSpeechSidecarLaunch& launch) -> std::shared_ptr<QwenSpeechSidecarProcess> {
            // Recorded before the override is consulted, so `launches` also counts launches that
            // an override answers.
            launches.push_back(launch);
            // An override replaces everything below. If its server is meant to become ready, it
            // has to require the bearer secret and set `started` itself.
            if (launchOverride)
                return launchOverride(launch);
            // The secret is demanded before `started` lets the listing succeed, so no request can
            // get a model list without it after a launch.
            server.requireBearer(launch.environment.value(QString::fromLatin1(QwenSpeechSidecarLaunch::secretVariable)).toLatin1());
            started = true;
            return process;
        };
        // Advancing the clock is what ends a wait: monotonicNow reads the same clock, so a loop
        // that sleeps and compares times reaches its deadline without real time passing. If the
        // clock stood still, a wait for a server that never becomes ready would not end.
        d.sleep = [this](std::chrono::nanoseconds duration, std::stop_token) {
            ++sleeps;
            clock.advance(std::chrono::duration_cast<Clock::Duration>(duration));
        };
        // Seconds since the manual clock's epoch. The clock starts there, so after sleeps of sixty
        // seconds in all this returns 60.0.
        d.monotonicNow = [this] { return std::chrono::duration<double>(clock.now().time_since_epoch()).count(); };
        d.logInfo = [this](const QString& line) {
            std::lock_guard lock(m_mutex);
            infoLines.append(line);
        };
        d.logError = [this](const QString& line) {
            std::lock_guard lock(m_mutex);
            errorLines.append(line);
        };
        return d;
    }

    // The slash in the repository becomes two hyphens, so mlx-community/Qwen3-ASR-0.6B-8bit lies
    // in mlx-community--Qwen3-ASR-0.6B-8bit, followed by the revision. Nothing here creates that
    // folder; the verifyPack of dependencies() answers without reading the disk.
    QwenSpeechSidecarPack pack(const QString& repository) const
    {
        QString folder = repository;
        folder.replace(u'/', QStringLiteral("--"));
        return {repository, revision, packRoot() + u'/' + folder + u'/' + revision, std::nullopt,
                {{QStringLiteral("model.safetensors"), 10, QString(64, u'0')}}};
    }
    QString packRoot() const { return folders.path() + QStringLiteral("/mlx-audio-packs"); }

    // The packs keep the order of `repositories`, which is also the order in which the tests
    // expect them to be loaded. An empty list means that no model is selected, which is a
    // different case from `enabled` being false.
    QwenSpeechSidecarConfiguration configuration(const QString& url, const QStringList& repositories,
                                                 bool enabled = true) const
    {
        QwenSpeechSidecarConfiguration c;
        c.enabled = enabled;
        c.serverURLRaw = url;
        c.executable = folders.path() + QStringLiteral("/mlx_audio.server");
        c.hfHome = folders.path() + QStringLiteral("/hf-home");
        c.runtimeDirectory = folders.path() + QStringLiteral("/qwen-speech-runtime");
        c.logPath = folders.path() + QStringLiteral("/qwen-speech-sidecar.log");
        c.packRoot = packRoot();
        c.regionalRoot = folders.path() + QStringLiteral("/models/v1");
        for (const QString& repository : repositories)
            c.packs.append(pack(repository));
        return c;
    }

    // Counts by method whatever the path. The tests use POST for loads and DELETE for unloads.
    int requestsOf(const QByteArray& method) const
    {
        const auto all = server.requests();
        return int(std::ranges::count_if(all, [&](const FakeSpeechServer::Request& r) { return r.method == method; }));
    }
    // Returns a copy made under the lock, so iterators into the result stay valid while the
    // manager goes on recording.
    std::vector<State> recordedStates()
    {
        std::lock_guard lock(m_mutex);
        return states;
    }

    FakeSpeechServer server;
    std::atomic<bool> started{false};
    ManualClock clock;
    std::shared_ptr<LocalComputeCoordinator> compute = LocalComputeCoordinator::create();
    std::shared_ptr<LocalResourceCoordinator> coordinator = LocalResourceCoordinator::create(compute, sixteenGiB());
    // Built from the coordinator and the compute coordinator, so it has to be declared after them.
    // Managers receive it as a bare pointer; standing before `manager`, it is destroyed after it.
    LocalEngineResourceRegistry registry{coordinator, compute};
    // Shared with the manager, so a test can end the process behind the manager's back or read
    // afterwards how it was stopped. The default launch returns whatever this points to at that
    // moment.
    std::shared_ptr<FakeSidecarProcess> process = std::make_shared<FakeSidecarProcess>();
    std::function<std::shared_ptr<QwenSpeechSidecarProcess>(const QwenSpeechSidecarLaunch&)> launchOverride;
    std::vector<QwenSpeechSidecarLaunch> launches;
    std::atomic<int> verifications{0};
    std::atomic<int> sleeps{0};
    QStringList infoLines;
    QStringList errorLines;
    QTemporaryDir folders;
    std::unique_ptr<QwenSpeechSidecarManager> manager;

private:
    std::mutex m_mutex;
    std::vector<State> states;
};

const QString managedURL = QStringLiteral("http://127.0.0.1:8765");
const QString asr = QStringLiteral("mlx-community/Qwen3-ASR-0.6B-8bit");
const QString tts = QStringLiteral("mlx-community/Qwen3-TTS-12Hz-0.6B-CustomVoice-4bit");

// The switch comes first: off wins even over a malformed address. Once switched on, the address is
// judged before the selection, so an https address with no packs gives unsafeEndpoint and not
// notRequested.
TEST_F(SidecarManagerFixture, TheSettingsDecideBeforeTheAddressIsLookedAt)
{
    struct Case {
        const char* name;
        QwenSpeechSidecarConfiguration configuration;
        State expected;
    };
    const std::vector<Case> cases{
        {"off with a malformed address", configuration(QStringLiteral("ftp://[bad"), {asr}, false), State::disabled()},
        {"on, nothing selected, malformed address", configuration(QStringLiteral("https://127.0.0.1:8765"), {}),
         State::failed(Error::unsafeEndpoint())},
        {"on, nothing selected", configuration(managedURL, {}), State::notRequested()},
        {"another user's address scheme", configuration(QStringLiteral("http://192.168.1.2:8765"), {asr}),
         State::failed(Error::unsafeEndpoint())},
        {"a loopback address that cannot be started", configuration(QStringLiteral("http://[::1]:8765"), {asr}),
         State::failed(Error::unsupportedManagedEndpoint())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One manager runs through all the cases, so each result also has to replace the state
        // left by the case before.
        manager->apply(c.configuration);
        EXPECT_EQ(manager->state(), c.expected);
    }
    EXPECT_TRUE(launches.empty());
}

// Follows a whole start and then repeats the same apply(), to show what the second one leaves out.
TEST_F(SidecarManagerFixture, StartsItsServerWithTheSecretLoadsEachPackOnceAndLeavesTheSameConfigurationAlone)
{
    manager->apply(configuration(managedURL, {asr, tts}));
    // A ready state names models by their folder, whereas a loading state carries the repository
    // name. The order is that of the configuration.
    const QStringList ids{pack(asr).packPath(), pack(tts).packPath()};
    EXPECT_EQ(manager->state(), State::ready(Ownership::quillMarsh, ids));
    EXPECT_EQ(recordedStates(), (std::vector<State>{State::starting(), State::loading(asr), State::loading(tts),
                                                    State::ready(Ownership::quillMarsh, ids)}));
    EXPECT_EQ(requestsOf("POST"), 2);
    // The secret travels only in the environment, and every request after the
    // launch carried it (none was refused).
    ASSERT_EQ(launches.size(), 1u);
    // The exact number makes the test notice any variable added to or dropped from the child's
    // environment.
    EXPECT_EQ(launches.front().environment.size(), 7);
    const QString secret = launches.front().environment.value(QString::fromLatin1(QwenSpeechSidecarLaunch::secretVariable));
    EXPECT_EQ(secret.size(), 64);
    // Command lines can commonly be read by other users of the machine, so the secret must not
    // appear among the arguments.
    EXPECT_FALSE(launches.front().arguments.join(u' ').contains(secret));
    EXPECT_EQ(server.answeredCount(), int(server.requests().size()));

    const int requestsBefore = int(server.requests().size());
    manager->apply(configuration(managedURL, {asr, tts}));
    EXPECT_EQ(manager->state(), State::ready(Ownership::quillMarsh, ids));
    EXPECT_EQ(requestsOf("POST"), 2);
    // One request more, and the unchanged POST count shows that it loaded nothing. The
    // verification count likewise stays at two, one for each pack from the first apply().
    EXPECT_EQ(int(server.requests().size()), requestsBefore + 1);
    EXPECT_EQ(launches.size(), 1u);
    EXPECT_EQ(verifications, 2);
}

// A server the manager did not start may be used and given models, but it is neither stopped nor
// emptied when the feature is switched off.
TEST_F(SidecarManagerFixture, AServerOfThisUserIsAdoptedAndSwitchingOffLeavesItRunning)
{
    makeManager(nullptr); // the kernel's own tables: the fake server is this user's
    // Set by hand because no launch happens here. For the same reason no bearer secret is required
    // of the requests.
    started = true;
    const QString url = server.root().toString();
    manager->apply(configuration(url, {asr}));
    EXPECT_EQ(manager->state(), State::ready(Ownership::external, {pack(asr).packPath()}));
    EXPECT_EQ(requestsOf("POST"), 1);
    EXPECT_TRUE(infoLines.contains(
        QStringLiteral("Qwen Speech sidecar: a healthy loopback server already exists; leaving its process untouched.")));

    manager->apply(configuration(url, {asr}, false));
    EXPECT_EQ(manager->state(), State::disabled());
    EXPECT_EQ(requestsOf("DELETE"), 0);
    EXPECT_TRUE(launches.empty());
    // The model that the manager itself loaded stays too, as unloading is kept for servers it
    // owns.
    EXPECT_EQ(server.loadedModels(), QStringList{pack(asr).packPath()});
}

// The check of who owns the listening socket has to come before any HTTP traffic, the first probe
// included, as the empty request list shows.
TEST_F(SidecarManagerFixture, AnotherUsersListenerIsRefusedAndReceivesNothing)
{
    auto tables = std::make_shared<FakeSocketTables>();
    tables->port = quint16(server.port());
    // One more than the current user's id, so it differs whoever runs the tests.
    tables->uid = ::getuid() + 1;
    makeManager(tables);
    started = true;
    manager->apply(configuration(server.root().toString(), {asr}));
    EXPECT_EQ(manager->state(), State::failed(Error::foreignServerOwner()));
    // Taking a use makes the check as well and reports it by throwing, where apply() records a
    // failed state.
    EXPECT_THROW(manager->acquireUse(server.root(), LocalComputeCoordinator::Workload::fileSpeech, {}), Error);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(launches.empty());
}

// Without a look at the process the manager would wait for a server that can no longer answer, as
// `started` stays false. No sleeps and a clock still at its epoch show that the exit was noticed
// before the first pause.
TEST_F(SidecarManagerFixture, AProcessThatExitsDuringTheReadinessWaitFailsAtOnce)
{
    launchOverride = [this](const QwenSpeechSidecarLaunch&) -> std::shared_ptr<QwenSpeechSidecarProcess> {
        process->running = false;
        return process;
    };
    manager->apply(configuration(managedURL, {asr}));
    EXPECT_EQ(manager->state(), State::failed(Error::processExitedDuringStartup()));
    EXPECT_EQ(sleeps, 0);
    EXPECT_EQ(clock.now(), Clock::TimePoint{});
}

// The fake server does reply here, but with 503, because the override leaves `started` false. The
// process keeps running, so nothing but the deadline can end the wait.
TEST_F(SidecarManagerFixture, AServerThatNeverAnswersTimesOutAfterSixtySecondsAndIsStopped)
{
    launchOverride = [this](const QwenSpeechSidecarLaunch&) -> std::shared_ptr<QwenSpeechSidecarProcess> {
        return process;
    };
    manager->apply(configuration(managedURL, {asr}));
    EXPECT_EQ(manager->state(), State::failed(Error::startupTimedOut()));
    const double waited = std::chrono::duration<double>(clock.now().time_since_epoch()).count();
    EXPECT_GE(waited, 60.0);
    // The clock moves in steps of whole sleeps, so the total may pass the deadline by part of a
    // step. The bound allows less than 0.6 seconds for that.
    EXPECT_LT(waited, 60.6);
    EXPECT_EQ(process->terminates, 1);
    EXPECT_FALSE(process->running);
}

// Neither the terminate request nor a kill ends it.
class UnstoppableProcess final : public QwenSpeechSidecarProcess {
public:
    bool isRunning() const override { return true; }
    void terminate() override {}
    void kill() override {}
    // Returns at once whatever the timeout, so the failed stop costs the test no real time.
    bool waitForExit(std::chrono::milliseconds, std::stop_token) override { return false; }
    // The test's own process, so the number belongs to a live process for as long as the test
    // runs.
    long long processID() const override { return ::getpid(); }
};

// Stopping has two stages: a terminate request, then a kill if the process is still there. One of
// each shows that the request was not repeated and that the kill was enough to reach the disabled
// state.
TEST_F(SidecarManagerFixture, AServerThatIgnoresTheTerminateRequestIsKilled)
{
    process->ignoresTerminate = true;
    manager->apply(configuration(managedURL, {asr}));
    ASSERT_EQ(manager->state().stateCase(), State::Case::ready);
    manager->apply(configuration(managedURL, {asr}, false));
    EXPECT_EQ(manager->state(), State::disabled());
    EXPECT_EQ(process->terminates, 1);
    EXPECT_EQ(process->kills, 1);
    // An owned server is asked to unload its one pack, unlike an adopted one, which is sent no
    // DELETE.
    EXPECT_EQ(requestsOf("DELETE"), 1);
}

TEST_F(SidecarManagerFixture, AServerThatCannotBeStoppedIsReportedAsSuchNotAsATimeOut)
{
    // Does the same as the default launch apart from the process it returns. Without the first two
    // steps the server would never become ready and the test would end in the startup wait.
    launchOverride = [this](const QwenSpeechSidecarLaunch& launch) -> std::shared_ptr<QwenSpeechSidecarProcess> {
        server.requireBearer(launch.environment.value(QString::fromLatin1(QwenSpeechSidecarLaunch::secretVariable)).toLatin1());
        started = true;
        return std::make_shared<UnstoppableProcess>();
    };
    manager->apply(configuration(managedURL, {asr}));
    ASSERT_EQ(manager->state().stateCase(), State::Case::ready);
    manager->apply(configuration(managedURL, {asr}, false));
    // The settings say off, yet the state is not disabled, because the process still exists. A
    // state of disabled would hide a server that is still running.
    EXPECT_EQ(manager->state(), State::failed(Error::stopFailed()));
    EXPECT_TRUE(errorLines.contains(QStringLiteral("Qwen Speech sidecar: owned process did not acknowledge termination.")));
}

// The worker id depends on whose server it is: a started one counts as the managed worker, while
// an unknown address in a later test is taken on the external worker.
TEST_F(SidecarManagerFixture, AUseLeaseOnTheStartedServerIsTakenOnItsOwnWorker)
{
    manager->apply(configuration(managedURL, {asr}));
    auto lease = manager->acquireUse(QUrl(managedURL), LocalComputeCoordinator::Workload::fileSpeech, {});
    ASSERT_TRUE(lease);
    EXPECT_EQ(lease->workerID(), LocalWorkerID(QwenSpeechSidecarManager::managedWorkerID));
    EXPECT_FALSE(manager->bearerSecret(QUrl(managedURL)).isEmpty());
    // The secret is given out by address. The fake server's own port leads to the same listener,
    // but it is not the address the manager started, so it gets an empty answer.
    EXPECT_TRUE(manager->bearerSecret(server.root()).isEmpty());
    // Waits until the lease is really back, so that no release is still under way when the fixture
    // is taken down.
    lease->release().wait();
}

// Each case spoils one thing in an otherwise good configuration. The revision of forty f's is well
// formed but no longer matches the folder, and being set on the last pack it shows that the check
// goes beyond the first.
TEST_F(SidecarManagerFixture, AStartStopsAtTheFirstCheckThatFailsAndLaunchesNothing)
{
    struct Case {
        const char* name;
        std::function<void(QwenSpeechSidecarConfiguration&)> arrange;
        Error expected;
    };
    const std::vector<Case> cases{
        {"a pin that names another folder",
         [](QwenSpeechSidecarConfiguration& c) { c.packs.front().localDirectory += QStringLiteral("/elsewhere"); },
         Error::invalidPack(asr)},
        {"no server program", [](QwenSpeechSidecarConfiguration& c) { c.executable = QStringLiteral("/missing"); },
         Error::missingExecutable(QStringLiteral("/missing"))},
        {"a revision that is not its folder's",
         [](QwenSpeechSidecarConfiguration& c) { c.packs.back().revision = QString(40, u'f'); },
         Error::invalidPack(tts)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto config = configuration(managedURL, {asr, tts});
        c.arrange(config);
        auto d = dependencies();
        d.isExecutable = [](const QString& path) { return path != QStringLiteral("/missing"); };
        QwenSpeechSidecarManager::Options options;
        options.dependencies = d;
        options.registry = &registry;
        options.socketTables = std::make_shared<FakeSocketTables>();
        // A manager of its own for each case, so no case inherits a state. Its launch function
        // still records into the fixture's `launches`, which is why the check after the loop
        // covers them all.
        QwenSpeechSidecarManager local(std::move(options));
        local.apply(config);
        EXPECT_EQ(local.state(), State::failed(c.expected));
    }
    EXPECT_TRUE(launches.empty());
}

TEST_F(SidecarManagerFixture, APackThatFailsVerificationEndsTheStartBeforeTheLaunch)
{
    auto d = dependencies();
    // The ASR pack passes and the TTS pack, second in order, fails. That nothing was launched
    // shows that the whole selection is verified first, not pack by pack between loads.
    d.verifyPack = [](const QwenSpeechSidecarPack& pack) { return !pack.repository.contains(QStringLiteral("TTS")); };
    QwenSpeechSidecarManager::Options options;
    options.dependencies = d;
    options.registry = &registry;
    options.socketTables = std::make_shared<FakeSocketTables>();
    QwenSpeechSidecarManager local(std::move(options));
    local.apply(configuration(managedURL, {asr, tts}));
    EXPECT_EQ(local.state(), State::failed(Error::missingPack(tts)));
    EXPECT_TRUE(launches.empty());
}

// The configuration is the same both times, which would otherwise leave the server alone. The dead
// process has to be noticed first.
TEST_F(SidecarManagerFixture, AServerThatDiedBetweenTwoAppliesIsForgottenAndStartedAnew)
{
    manager->apply(configuration(managedURL, {asr}));
    ASSERT_EQ(manager->state().stateCase(), State::Case::ready);
    // This must come before `process` is replaced: the manager holds the old object, and after the
    // replacement this line would mark the new process as dead.
    process->running = false;
    started = false;
    // The fake server outlives the process it stands for, so its models are cleared by hand.
    // Otherwise the new server would seem to have the model from the start.
    server.setLoadedModels({});
    process = std::make_shared<FakeSidecarProcess>();
    manager->apply(configuration(managedURL, {asr}));
    EXPECT_EQ(manager->state(), State::ready(Ownership::quillMarsh, {pack(asr).packPath()}));
    EXPECT_EQ(launches.size(), 2u);
}

TEST_F(SidecarManagerFixture, ChangingThePacksRestartsTheServerItStarted)
{
    manager->apply(configuration(managedURL, {asr}));
    ASSERT_EQ(manager->state().stateCase(), State::Case::ready);
    // Kept because the override below replaces `process`, and the test still has to see that the
    // first one was stopped.
    const auto first = process;
    // The new process "starts" with nothing loaded.
    launchOverride = [this](const QwenSpeechSidecarLaunch& launch) -> std::shared_ptr<QwenSpeechSidecarProcess> {
        // Cleared at the launch and not before apply(), so the old server still lists its model
        // while the manager is letting it go.
        server.setLoadedModels({});
        server.requireBearer(launch.environment.value(QString::fromLatin1(QwenSpeechSidecarLaunch::secretVariable)).toLatin1());
        started = true;
        process = std::make_shared<FakeSidecarProcess>();
        return process;
    };
    manager->apply(configuration(managedURL, {asr, tts}));
    EXPECT_FALSE(first->running);
    EXPECT_EQ(launches.size(), 2u);
    const auto all = recordedStates();
    // The last four entries are the whole second start. Taking the tail leaves out the first start
    // and whatever was recorded while the old server was stopped; it needs at least four entries.
    const std::vector<State> tail(all.end() - 4, all.end());
    EXPECT_EQ(tail, (std::vector<State>{State::starting(), State::loading(asr), State::loading(tts),
                                        State::ready(Ownership::quillMarsh, {pack(asr).packPath(), pack(tts).packPath()})}));
}

// A 200 reply to the load is not proof enough. The manager looks for the model in the listing, and
// when it is absent it stops the process it had started.
TEST_F(SidecarManagerFixture, AServerThatDoesNotListTheLoadedModelIsReleased)
{
    server.setHandler("POST", "/v1/models", [](const FakeSpeechServer::Request&) {
        return FakeSpeechServer::Reply{200, "application/json", "{}"}; // loads nothing
    });
    manager->apply(configuration(managedURL, {asr}));
    EXPECT_EQ(manager->state(), State::failed(Error::modelVerificationFailed(asr)));
    EXPECT_FALSE(process->running);
}

TEST_F(SidecarManagerFixture, UnloadingKeepsWhatTheServerCouldNotUnloadAndStillStopsIt)
{
    manager->apply(configuration(managedURL, {asr, tts}));
    ASSERT_EQ(manager->state().stateCase(), State::Case::ready);
    // Installed after the start, so both packs are loaded when it takes effect.
    server.setHandler("DELETE", "/v1/models", [this](const FakeSpeechServer::Request& request) {
        const bool isASR = request.queryItem(QStringLiteral("model_name")) == pack(asr).packPath();
        // 404 means the server no longer has the model, so ASR counts as unloaded. 500 is a real
        // failure, so TTS stays in the ready state and accounts for the single error line.
        return FakeSpeechServer::Reply{isASR ? 404 : 500, "application/json", "{}"};
    });
    // Still enabled but with nothing selected, so the final state is notRequested and not
    // disabled.
    manager->apply(configuration(managedURL, {}));
    EXPECT_EQ(manager->state(), State::notRequested());
    EXPECT_EQ(requestsOf("DELETE"), 2);
    EXPECT_EQ(errorLines.count(QStringLiteral("Qwen Speech sidecar: managed model unload failed; the owned process remains isolated.")), 1);
    const auto all = recordedStates();
    // Searched for anywhere in the record, since the state that keeps TTS alone is an intermediate
    // one and notRequested has replaced it by now.
    EXPECT_NE(std::ranges::find(all, State::ready(Ownership::quillMarsh, {pack(tts).packPath()})), all.end());
    EXPECT_FALSE(process->running);
}

// No apply() has run, so the manager knows nothing of this address. Adopting it is pure
// bookkeeping in the coordinator, and the request list stays empty to the end.
TEST_F(SidecarManagerFixture, AnUnknownAddressIsAdoptedForAUseAndForgottenOnlyWhenIdle)
{
    const QUrl other(QStringLiteral("http://127.0.0.1:9999"));
    auto lease = manager->acquireUse(other, LocalComputeCoordinator::Workload::voice, {});
    ASSERT_TRUE(lease);
    EXPECT_EQ(lease->workerID(), LocalWorkerID(QwenSpeechSidecarManager::externalWorkerID));
    const auto snapshot = coordinator->currentSnapshot();
    const auto worker = std::ranges::find_if(snapshot.workers, [](const LocalWorkerSnapshot& w) {
        return w.id == LocalWorkerID(QwenSpeechSidecarManager::externalWorkerID);
    });
    ASSERT_NE(worker, snapshot.workers.end());
    // The base amount alone, the same as the estimate for an empty pack list, because the manager
    // has no pack sizes for a server it was never configured with.
    EXPECT_EQ(worker->footprint.childProcessBytes, 650'000'000u);

    // Takes a new snapshot at each call, since the one above does not follow later changes.
    auto resident = [this] {
        const auto workers = coordinator->currentSnapshot().workers;
        return std::ranges::any_of(workers, [](const LocalWorkerSnapshot& w) {
            return w.id == LocalWorkerID(QwenSpeechSidecarManager::externalWorkerID) && w.isResident;
        });
    };
    // In use: the adoption stands.
    manager->releaseExternalServer(other);
    EXPECT_TRUE(resident());
    // The wait matters: until the lease is back the worker counts as in use, and the next call
    // would leave the adoption standing as the first one did.
    lease->release().wait();
    manager->releaseExternalServer(other);
    EXPECT_FALSE(resident());
    EXPECT_TRUE(server.requests().empty());
}

// The user id is right, so the probe before the launch is allowed and gets 503. After the launch
// the right user is no longer enough: the socket has to belong to the child.
TEST_F(SidecarManagerFixture, AStartedServerWhoseAddressIsHeldByAnotherProgramIsStoppedAndSentNothing)
{
    // This user's listener on the managed port, but not a socket of the child.
    auto tables = std::make_shared<FakeSocketTables>();
    tables->port = 8765;
    tables->uid = ::getuid();
    makeManager(tables);
    manager->apply(configuration(managedURL, {asr}));
    EXPECT_EQ(manager->state(), State::failed(Error::foreignServerOwner()));
    ASSERT_EQ(launches.size(), 1u);
    // The default launch had made the server ready, so the start failed on the socket check and
    // not for want of an answer. Stopping at that point also keeps the new secret from being sent
    // to the other listener.
    EXPECT_FALSE(process->running);
    // Only the probe before the launch reached the address.
    EXPECT_EQ(server.requests().size(), 1u);
}

// An Error thrown while building becomes the failed state as it is. Any other standard exception
// is wrapped in regionalCatalogFailed with its what() text.
TEST_F(SidecarManagerFixture, AConfigurationThatCannotBeBuiltIsShownAsItsFailure)
{
    struct Case {
        const char* name;
        std::function<QwenSpeechSidecarConfiguration()> build;
        Error expected;
    };
    const std::vector<Case> cases{
        {"a released pack not installed",
         []() -> QwenSpeechSidecarConfiguration { throw Error::regionalPackNotInstalled(asr); },
         Error::regionalPackNotInstalled(asr)},
        {"the catalog cannot be read",
         []() -> QwenSpeechSidecarConfiguration { throw std::runtime_error("The manifest is damaged."); },
         Error::regionalCatalogFailed(QStringLiteral("The manifest is damaged."))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QwenSpeechSidecarManager::Options options;
        options.dependencies = dependencies();
        options.registry = &registry;
        options.configuration = c.build;
        QwenSpeechSidecarManager local(std::move(options));
        // Unlike apply(), which is handed a finished configuration, reconcile() calls the builder
        // itself, so its exceptions surface here as a state and not in the caller.
        local.reconcile();
        EXPECT_EQ(local.state(), State::failed(c.expected));
    }
    EXPECT_TRUE(server.requests().empty());
}

// The held lease stands for a request in progress. Switching off has to wait for it, and the two
// halves show the two ways in which that wait can end.
TEST_F(SidecarManagerFixture, SwitchingOffWaitsForTheRequestInProgressOrFailsWhenItsWaitIsStopped)
{
    manager->apply(configuration(managedURL, {asr}));
    ASSERT_EQ(manager->state().stateCase(), State::Case::ready);
    auto lease = manager->acquireUse(QUrl(managedURL), LocalComputeCoordinator::Workload::fileSpeech, {});

    // Stopped while it waits: nothing is released.
    std::stop_source stop;
    // Declared before the future, like the stop source, so it is destroyed after it. The
    // destructor of a future from std::async waits for the thread, which uses both by reference.
    test::WatchedThread switching;
    auto stopped = std::async(std::launch::async, [&] {
        switching.markCurrent();
        manager->apply(configuration(managedURL, {asr}, false), stop.get_token());
    });
    // Goes on when the thread is blocked or when apply() has returned, so a manager that does not
    // wait fails the next check at once and does not use up the pump's time limit.
    ASSERT_TRUE(QM_PUMP_UNTIL(switching.isWaiting() || test::hasEnded(stopped)));
    EXPECT_EQ(stopped.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    // Requested only after the thread is known to be waiting. An earlier stop would test a token
    // that was already stopped on entry.
    stop.request_stop();
    stopped.get();
    EXPECT_EQ(manager->state(), State::failed(Error::stopFailed()));
    // The lease is still out, so the process must survive the abandoned switch-off. The state
    // reports stopFailed because the settings were not carried out.
    EXPECT_TRUE(process->running);

    // Waiting: the release goes ahead once the lease is given back.
    test::WatchedThread switchingAgain;
    auto waiting = std::async(std::launch::async, [&] {
        switchingAgain.markCurrent();
        // No stop token this time, so the return of the lease is what lets it finish.
        manager->apply(configuration(managedURL, {asr}, false));
    });
    ASSERT_TRUE(QM_PUMP_UNTIL(switchingAgain.isWaiting() || test::hasEnded(waiting)));
    EXPECT_EQ(waiting.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    EXPECT_TRUE(process->running);
    lease->release().wait();
    waiting.get();
    EXPECT_EQ(manager->state(), State::disabled());
    EXPECT_FALSE(process->running);
}

// Every pack lies in one folder.
class OneFolderLookup final : public SpeechPackDirectoryLookup {
public:
    // Gives the same folder whatever artifact is asked for. It is the folder that the synthesis
    // request below names as its model.
    QString installedVerifiedPackDirectory(const SpeechModelPackManifest::Artifact&) const override
    {
        return QStringLiteral("/packs/voice");
    }
};

// The refusal has to reach a client that calls the manager directly, with no apply() beforehand.
// It is checked at the time of the request and not read from an earlier state.
TEST_F(SidecarManagerFixture, ASpeechRequestToAnotherUsersListenerIsRefusedBeforeAnythingIsSent)
{
    auto tables = std::make_shared<FakeSocketTables>();
    tables->port = quint16(server.port());
    tables->uid = ::getuid() + 1;
    makeManager(tables);
    started = true;
    InMemoryUserDefaults defaults;
    OneFolderLookup packs;
    SpeechTelemetry telemetry;
    MLXAudioClient client({defaults, HttpClient::shared(), packs, *manager, telemetry});
    QwenTTSSynthesisRequest request;
    request.purpose = QwenTTSSynthesisRequest::Purpose::customVoice(QwenTTSMode::fast);
    request.voice = QStringLiteral("Ryan");
    try {
        client.synthesize(QStringLiteral("Hello"), {}, {server.root(), QStringLiteral("/packs/voice")}, request, false);
        // Reached if synthesize() returns normally. An exception of another type is not caught
        // below and fails the test too.
        ADD_FAILURE() << "the request went out";
    } catch (const Error& error) {
        EXPECT_EQ(error, Error::foreignServerOwner());
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST(QwenSpeechSidecarManager, EstimatesTheServersMemoryFromThePinnedSizes)
{
    QwenSpeechSidecarPack pack;
    // The negative size counts as zero, so the files come to 400. The expected total adds 100, a
    // quarter of that, and the base of 650,000,000, which makes 650,000,500.
    pack.integrityFiles = {{QStringLiteral("a"), 400, {}}, {QStringLiteral("b"), -5, {}}};
    EXPECT_EQ(QwenSpeechSidecarManager::estimatedChildProcessBytes({}), 650'000'000u);
    EXPECT_EQ(QwenSpeechSidecarManager::estimatedChildProcessBytes({pack}), 400u + 100u + 650'000'000u);
    // Two such packs come to 2^64 - 2, which still fits in 64 bits; the third takes the sum past
    // the limit. The estimate has to stop at the maximum, as a wrapped sum would make a huge
    // server look small.
    pack.integrityFiles = {{QStringLiteral("huge"), std::numeric_limits<qint64>::max(), {}}};
    EXPECT_EQ(QwenSpeechSidecarManager::estimatedChildProcessBytes({pack, pack, pack}),
              std::numeric_limits<std::uint64_t>::max());
}

} // namespace
} // namespace qm::test
