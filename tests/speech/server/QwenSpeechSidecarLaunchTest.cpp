// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/settings/SettingsKeys.h"
#include "models/RegionalModelCatalog.h"
#include "models/RegionalModelDownloader.h"
#include "platform/InMemoryUserDefaults.h"
#include "speech/server/QwenSpeechSidecarConfiguration.h"
#include "speech/server/QwenSpeechSidecarError.h"
#include "speech/server/QwenSpeechSidecarLaunch.h"
#include "speech/server/QwenSpeechSidecarOutputLog.h"
#include "speech/server/internal/LifecycleLock.h"
#include "speech/server/internal/LiveSidecarProcess.h"
#include "support/EventLoop.h"
#include "support/models/Manifests.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <future>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

using Error = QwenSpeechSidecarError;

TEST(QwenSpeechSidecarLaunch, HasTheFixedArgumentsAndOnlyItsOwnEnvironmentWithTheSecret)
{
    QwenSpeechSidecarConfiguration configuration;
    configuration.executable = QStringLiteral("/data/mlx-audio-0.4.8/bin/mlx_audio.server");
    configuration.hfHome = QStringLiteral("/data/hf-home");
    configuration.runtimeDirectory = QStringLiteral("/data/qwen-speech-runtime");
    configuration.logPath = QStringLiteral("/state/qwen-speech-sidecar.log");
    // Put into the test's own environment to show that the child does not inherit it: the list of
    // names below has no such entry.
    qputenv("HF_ENDPOINT", "https://mirror.invalid");
    const QByteArray secret = QwenSpeechSidecarLaunch::newSecret();
    const auto launch = QwenSpeechSidecarLaunch::make(configuration, secret);

    EXPECT_EQ(launch.arguments,
              (QStringList{"--host", "127.0.0.1", "--port", "8765", "--allowed-origins", "http://127.0.0.1",
                           "--log-dir", "/data/qwen-speech-runtime"}));
    // A complete list in sorted order, so one inherited variable too many would fail it. The
    // secret is handed over here and does not appear among the arguments compared above.
    EXPECT_EQ(launch.environment.keys(),
              (QStringList{"HF_HOME", "HF_HUB_DISABLE_TELEMETRY", "HF_HUB_OFFLINE", "PATH", "PYTHONUNBUFFERED",
                           "QUILLMARSH_SPEECH_SERVER_SECRET", "TRANSFORMERS_OFFLINE"}));
    EXPECT_EQ(launch.environment.value(QStringLiteral("QUILLMARSH_SPEECH_SERVER_SECRET")).toLatin1(), secret);
    EXPECT_FALSE(launch.environment.value(QStringLiteral("PATH")).contains(QStringLiteral("homebrew")));
    EXPECT_EQ(launch.currentDirectory, configuration.runtimeDirectory);
    EXPECT_EQ(secret.size(), 64);
    // Each call has to make a new secret, so one launch's secret cannot be used for the next.
    EXPECT_NE(secret, QwenSpeechSidecarLaunch::newSecret());
}

// A state folder with the log below it.
class OutputLogFixture : public ::testing::Test {
protected:
    QString state() const { return m_dir.path() + QStringLiteral("/state"); }
    // The log lies one folder below the state folder. open() is given both paths, and what it
    // checks or tightens is the part between them.
    QString logPath() const { return state() + QStringLiteral("/Quillmarsh/qwen-speech-sidecar.log"); }
    // Creates the state folder only. The folder below it is left to open(), or to a test that
    // wants something else in its place.
    void SetUp() override { QDir().mkpath(state()); }

    // Uses lstat(), which describes a link itself and not its target. If the path is missing the
    // zeroed struct gives mode 0, which matches none of the expected modes.
    static mode_t modeOf(const QString& path)
    {
        struct stat info {};
        ::lstat(QFile::encodeName(path).constData(), &info);
        // Keeps the permission bits and drops the file type: a regular file's 0100600 becomes
        // 0600.
        return info.st_mode & 0777;
    }

    QTemporaryDir m_dir;
};

TEST_F(OutputLogFixture, IsPrivateAndEmptiedAtEveryLaunch)
{
    QDir().mkpath(state() + QStringLiteral("/Quillmarsh"));
    QFile old(logPath());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the last launch's lines\n");
    old.close();
    // Mode 0604: others may read the file. The mode given when a file is created has no effect on
    // one that exists, so open() has to tighten this one explicitly.
    old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);

    auto log = QwenSpeechSidecarOutputLog::open(logPath(), state());
    ASSERT_GE(log->descriptor(), 0);
    // The size is 0 before anything is written, so it is opening the log that drops the old lines.
    EXPECT_EQ(QFileInfo(logPath()).size(), 0);
    EXPECT_EQ(modeOf(logPath()), 0600u);
    EXPECT_EQ(modeOf(state() + QStringLiteral("/Quillmarsh")), 0700u);
    log->close();
    EXPECT_EQ(log->descriptor(), -1);
    // A second close has to be harmless, since the log is shared with the process object, which
    // closes it too.
    log->close();
}

TEST_F(OutputLogFixture, RefusesALinkOnTheWay)
{
    QTemporaryDir elsewhere;
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    // Each case puts something unexpected at a different place on the path: a link as the file, a
    // link as its folder, and a folder where the file belongs.
    const std::vector<Case> cases{
        {"the log file is a link",
         [&] {
             QDir().mkpath(state() + QStringLiteral("/Quillmarsh"));
             // The link's target does not exist, so an open that followed the link would create
             // it, and the check after the attempt would find it.
             QFile::link(elsewhere.path() + QStringLiteral("/stolen.log"), logPath());
         }},
        {"the log folder is a link",
         [&] { QFile::link(elsewhere.path(), state() + QStringLiteral("/Quillmarsh")); }},
        {"the log file is a folder", [&] { QDir().mkpath(logPath()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two removals, because the last case may have left a real folder or a link in this place.
        // The first clears a folder with its contents; the second removes a link, which the first
        // does not take away.
        QDir(state() + QStringLiteral("/Quillmarsh")).removeRecursively();
        QFile::remove(state() + QStringLiteral("/Quillmarsh"));
        c.arrange();
        try {
            QwenSpeechSidecarOutputLog::open(logPath(), state());
            ADD_FAILURE() << "opened";
        } catch (const Error& error) {
            EXPECT_EQ(error, Error::unsafeLogDestination());
        }
        EXPECT_FALSE(QFileInfo::exists(elsewhere.path() + QStringLiteral("/stolen.log")));
        // Needed besides the check above: with the folder as a link, a log written through it
        // would carry its own name and not "stolen.log".
        EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }
}

TEST_F(OutputLogFixture, AStateFolderReachedThroughALinkIsTheUsersOwnChoice)
{
    // The home (and so the state folder) may itself be a link.
    const QString linked = m_dir.path() + QStringLiteral("/linked-state");
    ASSERT_TRUE(QFile::link(state(), linked));
    // The second argument marks where the check begins. A link at or above it is accepted, while
    // the same link one step below is refused in the test before.
    auto log = QwenSpeechSidecarOutputLog::open(linked + QStringLiteral("/Quillmarsh/qwen-speech-sidecar.log"), linked);
    EXPECT_GE(log->descriptor(), 0);
    EXPECT_TRUE(QFileInfo::exists(logPath()));
}

TEST(LiveSidecarProcess, StartsWithTheLaunchEnvironmentWritesTheLogAndWaitsForItsEnd)
{
    QTemporaryDir dir;
    const QString script = dir.path() + QStringLiteral("/server");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Prints the secret, then HOME or "no-home" when it is unset, which shows that the child gets
    // the launch's environment only. One line goes to stderr, to show that both streams reach the
    // log. After that the script stays alive until it is told to end.
    file.write("#!/bin/sh\necho \"out $QUILLMARSH_SPEECH_SERVER_SECRET ${HOME:-no-home}\"\necho err >&2\n"
               "read line\nexec sleep 1000\n");
    // Closed before the start, because the buffered text has to be on disk and a system may refuse
    // to run a file that is still open for writing.
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QwenSpeechSidecarLaunch launch;
    launch.executable = script;
    launch.environment = {{QStringLiteral("QUILLMARSH_SPEECH_SERVER_SECRET"), QStringLiteral("s3cret")},
                          {QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin")}};
    launch.currentDirectory = dir.path();
    launch.logPath = dir.path() + QStringLiteral("/log/server.log");
    // The test keeps its own share of the log, so it can still ask for the descriptor after the
    // process has ended.
    std::shared_ptr<QwenSpeechSidecarOutputLog> log = QwenSpeechSidecarOutputLog::open(launch.logPath, dir.path());

    auto process = internal::LiveSidecarProcess::start(launch, log);
    EXPECT_TRUE(process->isRunning());
    // A wait of zero is a plain question: it returns false at once while the child runs.
    EXPECT_FALSE(process->waitForExit(std::chrono::milliseconds(0), {}));
    // The first line is 19 bytes long and the second 4. Waiting for 20 therefore cannot end after
    // the first line alone, and the read below finds all 23.
    ASSERT_TRUE(QM_PUMP_UNTIL(QFileInfo(launch.logPath).size() >= 20));
    QFile written(launch.logPath);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("out s3cret no-home\nerr\n"));

    process->terminate();
    // Returns true although this thread pumps no events meanwhile, so noticing the exit does not
    // depend on the main event loop.
    EXPECT_TRUE(process->waitForExit(std::chrono::seconds(5), {}));
    EXPECT_FALSE(process->isRunning());
    // The end is remembered: asking again gives true without any time to wait.
    EXPECT_TRUE(process->waitForExit(std::chrono::milliseconds(0), {}));
    // The end is noticed on the main thread, which closes the log.
    EXPECT_TRUE(QM_PUMP_UNTIL(log->descriptor() < 0));
}

TEST(LifecycleLock, ServesItsWaitersInTheOrderTheyAsked)
{
    internal::LifecycleLock lock;
    lock.acquire();
    // Fails without waiting, and must not stay behind in the queue, or the counts below would be
    // reached one waiter too early.
    EXPECT_FALSE(lock.tryAcquire());
    // Guards the vector independently of the lock under test, so that an error in that lock shows
    // as a wrong order and not as a data race.
    std::mutex orderMutex;
    std::vector<int> order;
    std::vector<std::future<void>> waiters;
    // This thread holds the lock throughout the loop, so no waiter leaves and the count only
    // grows: 1 after the first round, 4 after the last. That fixes the order in which they asked.
    for (int i = 0; i < 4; ++i) {
        // The index is captured by value, because the loop changes it while the waiter is still
        // blocked.
        waiters.push_back(std::async(std::launch::async, [&, i] {
            lock.acquire();
            {
                std::lock_guard guard(orderMutex);
                order.push_back(i);
            }
            lock.release();
        }));
        // The next waiter asks only once this one waits.
        EXPECT_TRUE(QM_PUMP_UNTIL(lock.waiterCount() >= std::uint64_t(i + 1)));
    }
    // Lets the first waiter in; each one then releases the lock for the next.
    lock.release();
    for (auto& waiter : waiters)
        waiter.get();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    // With all the waiters served, the lock has to be free again and not held for someone who has
    // left.
    EXPECT_TRUE(lock.tryAcquire());
    lock.release();
}

TEST(QwenSpeechSidecarConfiguration, SelectsThePinnedPacksTheSettingsAskFor)
{
    struct Case {
        const char* name;
        QString transcription;
        QString tts;
        QString asrMode;
        QString ttsMode;
        bool consent;
        bool reference;
        QStringList repositories;
    };
    const QString asr06 = QStringLiteral("mlx-community/Qwen3-ASR-0.6B-8bit");
    const QString asr17 = QStringLiteral("mlx-community/Qwen3-ASR-1.7B-8bit");
    const QString tts06 = QStringLiteral("mlx-community/Qwen3-TTS-12Hz-0.6B-CustomVoice-4bit");
    const QString tts17 = QStringLiteral("mlx-community/Qwen3-TTS-12Hz-1.7B-CustomVoice-8bit");
    const QString base = QStringLiteral("mlx-community/Qwen3-TTS-12Hz-1.7B-Base-8bit");
    // "quality" selects the 1.7B recognition pack and other words the 0.6B one, so "Quality" gets
    // the small one. "studio" selects the large voice and "fast" the small. The base pack needs
    // the Qwen voice engine, consent and a reference together: the first case has the last two but
    // no Qwen engine, so its list is empty.
    const std::vector<Case> cases{
        {"no Qwen engine", "whisper", "system", "quality", "studio", true, true, {}},
        {"live recognition", "qwen3asr", "system", "live", "fast", false, false, {asr06}},
        {"only the exact word selects quality", "qwen3asr", "system", "Quality", "fast", false, false, {asr06}},
        {"quality recognition", "qwen3asr", "system", "quality", "fast", false, false, {asr17}},
        {"studio voice", "whisper", "qwen3tts", "live", "studio", false, false, {tts17}},
        {"consent without a reference", "whisper", "qwen3tts", "live", "fast", true, false, {tts06}},
        {"consent with a reference", "qwen3asr", "qwen3tts", "live", "fast", true, true, {asr06, tts06, base}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh defaults for each case, so no setting carries over from the one before.
        InMemoryUserDefaults defaults;
        SettingsKeys::transcriptionEngineRaw.write(defaults, c.transcription);
        SettingsKeys::ttsEngineRaw.write(defaults, c.tts);
        SettingsKeys::qwenASRModeRaw.write(defaults, c.asrMode);
        SettingsKeys::qwenTTSModeRaw.write(defaults, c.ttsMode);
        SettingsKeys::qwenVoiceCloneConsent.write(defaults, c.consent);
        QStringList repositories;
        for (const auto& artifact : QwenSpeechSidecarConfiguration::selectedArtifacts(defaults, c.reference))
            repositories.append(artifact.repository);
        // The order counts too: recognition first, then the voice, then the base pack.
        EXPECT_EQ(repositories, c.repositories);
    }
}

TEST(QwenSpeechSidecarConfiguration, WithTheFeatureOffPacksLieInTheirOwnFoldersWithoutAskingTheCatalog)
{
    InMemoryUserDefaults defaults;
    SettingsKeys::transcriptionEngineRaw.write(defaults, QStringLiteral("qwen3asr"));
    SettingsKeys::qwenSpeechPackEnabled.write(defaults, false);
    // The last member is the catalog. It is null here, so the configuration has to be built
    // without it.
    const auto configuration = QwenSpeechSidecarConfiguration::current({&defaults, {}, nullptr});
    ASSERT_EQ(configuration.packs.size(), 1);
    const auto& pack = configuration.packs.front();
    // The folder name is the repository with its slash turned into two hyphens, and each revision
    // gets a folder of its own below that.
    EXPECT_EQ(pack.localDirectory, configuration.packRoot + QStringLiteral("/mlx-community--Qwen3-ASR-0.6B-8bit/")
                                       + pack.revision);
    EXPECT_FALSE(pack.regionalInstallDirectory);
    EXPECT_TRUE(configuration.logPath.endsWith(QStringLiteral("/Quillmarsh/qwen-speech-sidecar.log")));
    EXPECT_TRUE(configuration.executable.endsWith(QStringLiteral("/Quillmarsh/mlx-audio-0.4.8/bin/mlx_audio.server")));
    EXPECT_EQ(configuration.serverURLRaw, QStringLiteral("http://127.0.0.1:8765"));
}

TEST(QwenSpeechSidecarConfiguration, WithTheFeatureOnAReleasedPackMustBeInstalledFirst)
{
    QTemporaryDir home;
    RegionalModelDownloader::Configuration downloads;
    downloads.rootURL = home.filePath(QStringLiteral("models/v1"));
    // An empty list, so that a pack already present on the machine cannot count as installed and
    // change the result.
    downloads.localReuseRoots = QStringList{};
    const QString manifestPath = home.filePath(QStringLiteral("regional-model-manifest.json"));
    RegionalModelCatalog catalog(std::make_shared<RegionalModelDownloader>(downloads),
                                 [manifestPath] { return std::optional<QString>(manifestPath); });

    // The distribution releases the small recognition pack; nothing is installed.
    const auto& artifact = SpeechModelPackManifest::qwen3ASR06B();
    // The repository and revision are the artifact's own, since they are what ties this entry to
    // the pack that the settings select.
    RegionalModelDistribution::Pack pack;
    pack.id = QStringLiteral("qwen3-asr-06b");
    pack.displayName = QStringLiteral("Qwen3 ASR");
    pack.repository = artifact.repository;
    pack.revision = artifact.revision;
    pack.installDirectory = QStringLiteral("qwen3-asr-06b-8bit");
    pack.allowsUpstreamFallback = true;
    pack.redistributionStatus = RegionalModelDistribution::RedistributionStatus::approved;
    pack.licenses = {RegionalModelDistribution::LicenseRequirement{
        QStringLiteral("Apache-2.0"), QStringLiteral("Apache License 2.0"), QStringLiteral("https://example.com/license"),
        QStringLiteral("LICENSE"), {}, {}, {}, false, {}}};
    // One entry for each path the artifact requires, so the released pack is complete and only its
    // absence from the disk is left to report.
    for (const QString& path : artifact.requiredPaths())
        pack.files.push_back({path, QString(64, u'a'), 1, std::nullopt, std::nullopt});
    // Written after the catalog was built, which got only a function that returns the path. The
    // file has to be there before the catalog is first asked, in current() below.
    ASSERT_TRUE(test::writeManifestFile(manifestPath, test::manifestOf({pack})));

    InMemoryUserDefaults defaults;
    SettingsKeys::transcriptionEngineRaw.write(defaults, QStringLiteral("qwen3asr"));
    SettingsKeys::qwenSpeechPackEnabled.write(defaults, true);
    try {
        // Has to throw and name the repository, not hand back a configuration that lacks the pack.
        QwenSpeechSidecarConfiguration::current({&defaults, {}, &catalog});
        ADD_FAILURE() << "a configuration was built";
    } catch (const Error& error) {
        EXPECT_EQ(error, Error::regionalPackNotInstalled(artifact.repository));
    }
    // With the feature off the catalog is not asked: the pack keeps its own folder.
    SettingsKeys::qwenSpeechPackEnabled.write(defaults, false);
    EXPECT_EQ(QwenSpeechSidecarConfiguration::current({&defaults, {}, &catalog}).packs.size(), 1);
}

} // namespace
} // namespace qm::test
