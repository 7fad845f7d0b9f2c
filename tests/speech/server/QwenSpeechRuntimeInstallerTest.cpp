// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeRuntimeScripts.h"

#include "base/Clock.h"
#include "models/ModelDownloadCenter.h"
#include "speech/server/QwenSpeechRuntime.h"
#include "speech/server/QwenSpeechRuntimeInstaller.h"
#include "support/EventLoop.h"
#include "support/SettlingClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <future>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

using Kind = QwenSpeechRuntimeInstaller::State::Kind;

// One call of the installer's recordEvent callback, kept by value so that a test can look at its
// numbers (such as "packages") and tags (such as "outcome" or "code") after the install has ended.
struct RecordedEvent {
    QString name;
    QMap<QString, double> numbers;
    QMap<QString, QString> tags;
};

// An installer over the fake scripts, a manual clock and its own download
// list, recording the status texts it publishes and the events it records.
class InstallerFixture : public ::testing::Test {
protected:
    // The order matters: the options get their defaults, configure() may change them, and only
    // then is the installer built from them. The connection comes last but still before a test can
    // call install(), so the first status text is not missed.
    void SetUp() override
    {
        QwenSpeechRuntimeInstaller::Options options;
        options.serverExecutable = scripts.serverExecutable();
        options.managedInterpreter = scripts.path(QStringLiteral("no-managed-python"));
        // The one interpreter that a test can count on. Giving it an old version, or deleting its
        // file, leaves the installer nothing to build an environment with.
        options.systemInterpreters = {scripts.systemPython()};
        options.lockFile = scripts.lockFile();
        options.clock = &clock;
        options.downloadCenter = &downloads;
        // Reads the member at each call, so a test can switch the mode between two installs of the
        // same installer.
        options.developerMode = [this] { return developerMode; };
        options.recordEvent = [this](const QString& name, const QMap<QString, double>& numbers,
                                     const QMap<QString, QString>& tags) { events.push_back({name, numbers, tags}); };
        configure(options);
        installer = std::make_unique<QwenSpeechRuntimeInstaller>(options);
        QObject::connect(installer.get(), &QwenSpeechRuntimeInstaller::stateChanged, [this] {
            const auto state = installer->state();
            // A text is added for each signal, even when it equals the one before. The exact list
            // comparisons below therefore also fail on a status that is published twice.
            if (state.kind == Kind::installing)
                statuses.append(state.text);
        });
    }
    // Hook for a derived fixture. SetUp() runs after construction, so the call there reaches the
    // override.
    virtual void configure(QwenSpeechRuntimeInstaller::Options&) {}

    ::testing::AssertionResult waitForEnd()
    {
        // Ends at once when no install is running. The tests call it straight after install() and
        // so rely on install() having entered the installing state before it returns.
        return QM_PUMP_UNTIL(installer->state().kind != Kind::installing);
    }
    ::testing::AssertionResult waitForEvent(const QString& name)
    {
        // An event of an earlier install satisfies this too. A test that runs several installs has
        // to clear the events in between to wait for the new one.
        const auto recorded = [&] {
            return std::ranges::any_of(events, [&](const RecordedEvent& e) { return e.name == name; });
        };
        return QM_PUMP_UNTIL(recorded());
    }
    ::testing::AssertionResult waitForTailLine(const QString& line)
    {
        // Compares whole lines: a line that has arrived only in part does not end the wait.
        return QM_PUMP_UNTIL(installer->tail().contains(line));
    }
    const RecordedEvent* lastEvent(const QString& name) const
    {
        // Searches from the back, so after two installs the later one's event is found. The
        // pointer leads into the vector and lasts only until the next event is added or the list
        // is cleared; it is null when no event has that name.
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->name == name)
                return &*it;
        return nullptr;
    }

    FakeRuntimeScripts scripts;
    test::SettlingClock clock;
    ModelDownloadCenter downloads;
    bool developerMode = false;
    std::vector<RecordedEvent> events;
    QStringList statuses;
    // Declared last and so destroyed first: its options and callbacks point at the clock, the
    // download list, the events and the statuses above, which have to outlive it.
    std::unique_ptr<QwenSpeechRuntimeInstaller> installer;
};

TEST_F(InstallerFixture, AnInstallShowsItsStepsInOrderCountsPackagesAndLeavesTheExactMarker)
{
    // The first package line arrives cut in two, inside the word "Collecting":
    // it still counts once.
    scripts.setPip(QStringLiteral("printf 'Colle'; sleep 0.3; printf 'cting alpha\\n'\n"
                                  "echo 'Progress 50 of 100'\n"
                                  "echo 'Collecting beta'\necho 'Progress 100 of 0'\n"
                                  "echo 'Installing collected packages: alpha, beta'"));
    installer->install();
    // The download item is checked before any event is pumped, so install() itself has to add it.
    ASSERT_EQ(downloads.items().size(), 1);
    EXPECT_EQ(downloads.items().front().id, QStringLiteral("voice-runtime"));
    ASSERT_TRUE(waitForEnd());

    EXPECT_EQ(installer->state(), (QwenSpeechRuntimeInstaller::State{Kind::installed, {}}));
    // The total of 2 is the number of pinned lines in the lock file. "Collecting alpha" gives 1 of
    // 2, "Collecting beta" gives 2 of 2, and "Installing collected packages" moves on to the next
    // text. Neither progress line adds a status, not even the one with a total of 0.
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("Preparing the voice engine…"),
                                     QStringLiteral("Creating the voice environment…"),
                                     QStringLiteral("Downloading the voice runtime (about 300 MB)…"),
                                     QStringLiteral("Downloading the voice runtime… 1 of 2 packages"),
                                     QStringLiteral("Downloading the voice runtime… 2 of 2 packages"),
                                     QStringLiteral("Installing the voice runtime packages…"),
                                     QStringLiteral("Checking the voice engine…")}));
    // Progress lines never reach the tail.
    EXPECT_EQ(installer->tail(), (QStringList{QStringLiteral("created the environment"),
                                              QStringLiteral("Collecting alpha"), QStringLiteral("Collecting beta"),
                                              QStringLiteral("Installing collected packages: alpha, beta")}));
    // The marker lies inside the runtime folder, so removing the folder removes the proof of
    // verification with it.
    QFile marker(scripts.runtimeFolder() + QStringLiteral("/quillmarsh-voice-runtime-verified.json"));
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    // Anchored at both ends, so the order of the keys and the lack of spaces count as well. The
    // time has whole seconds and ends in Z; one with fractions of a second would not match.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(
                                       R"(^\{"runtime":"mlx-audio-0\.4\.8","verified":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ"\}$)"))
                    .match(QString::fromUtf8(marker.readAll()))
                    .hasMatch());
    EXPECT_TRUE(QwenSpeechRuntimeInstaller::isVerifiedRuntime(scripts.runtimeFolder()));
    EXPECT_TRUE(downloads.items().isEmpty());

    ASSERT_TRUE(lastEvent(QStringLiteral("voice.runtime.install.started")));
    EXPECT_EQ(lastEvent(QStringLiteral("voice.runtime.install.started"))->numbers.value(QStringLiteral("packages")), 2);
    EXPECT_EQ(lastEvent(QStringLiteral("voice.runtime.install.started"))->tags.value(QStringLiteral("python")),
              QStringLiteral("download"));
    ASSERT_TRUE(lastEvent(QStringLiteral("voice.runtime.install.finished")));
    EXPECT_EQ(lastEvent(QStringLiteral("voice.runtime.install.finished"))->tags.value(QStringLiteral("outcome")),
              QStringLiteral("installed"));
}

TEST_F(InstallerFixture, AVerifiedRuntimeIsReusedWithoutRunningAnything)
{
    installer->install();
    ASSERT_TRUE(waitForEnd());
    // From now on any child that runs fails the reuse.
    QFile::remove(scripts.systemPython());
    // A failing import check would end the second install in the failed state, so reaching
    // installed shows that the marker alone was enough.
    scripts.setImportStatus(1);
    // Drops the first install's texts, so that the list below holds the second run's only.
    statuses.clear();
    installer->install();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(installer->state().kind, Kind::installed);
    // The steps that create the environment and download packages are absent; the checking text is
    // shown even though no child may run.
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("Preparing the voice engine…"),
                                     QStringLiteral("Checking the voice engine…")}));
    EXPECT_EQ(lastEvent(QStringLiteral("voice.runtime.install.finished"))->tags.value(QStringLiteral("outcome")),
              QStringLiteral("alreadyVerified"));
}

TEST_F(InstallerFixture, ARuntimeWithoutItsMarkerIsVerifiedAgainAndKept)
{
    installer->install();
    ASSERT_TRUE(waitForEnd());
    const QString marker = scripts.runtimeFolder() + QStringLiteral("/quillmarsh-voice-runtime-verified.json");
    // The assertion also proves that the first install did write its marker at this very path; a
    // wrong path would otherwise let the test pass for nothing.
    ASSERT_TRUE(QFile::remove(marker));
    QFile::remove(scripts.systemPython()); // a fresh install could not run
    // Unlike the test before, the import check is left able to pass here, because without the
    // marker it is what decides whether the runtime is kept.
    installer->install();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(installer->state().kind, Kind::installed);
    EXPECT_TRUE(QFileInfo::exists(marker));
    // The same outcome as for a runtime with its marker: "installed" is reported only when
    // packages were really installed.
    EXPECT_EQ(lastEvent(QStringLiteral("voice.runtime.install.finished"))->tags.value(QStringLiteral("outcome")),
              QStringLiteral("alreadyVerified"));
}

TEST_F(InstallerFixture, WithoutAnAcceptableInterpreterNothingIsCreated)
{
    // Below 3.10 only if the parts are compared as numbers, 9 against 10. Compared as text, "3.9"
    // would sort after "3.10" and be accepted.
    scripts.setVersionOutput(QStringLiteral("3.9"));
    installer->install();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(installer->state(),
              (QwenSpeechRuntimeInstaller::State{
                  Kind::failed, QStringLiteral("No suitable Python 3.10+ was found on this computer. Install Python "
                                               "from www.python.org (or `brew install python`) and press Install again.")}));
    // The search for an interpreter comes before the first write, so a failure there has no folder
    // to clean up.
    EXPECT_FALSE(QFileInfo::exists(scripts.runtimeFolder()));
    // The state can leave installing before the failure event is recorded, so the event gets a
    // wait of its own.
    ASSERT_TRUE(waitForEvent(QStringLiteral("voice.runtime.install.failed")));
    EXPECT_EQ(lastEvent(QStringLiteral("voice.runtime.install.failed"))->tags.value(QStringLiteral("code")),
              QStringLiteral("python.missing"));
}

TEST_F(InstallerFixture, AMarkerThatCannotBeWrittenFailsTheInstallWithCode15)
{
    // pip leaves a dangling link where the marker goes; the writer refuses to
    // follow it, so the import check passes but nothing records it.
    scripts.setPip(QStringLiteral("ln -s /nonexistent/marker \"$RUNTIME/quillmarsh-voice-runtime-verified.json\"\n"
                                  "echo Collecting alpha"));
    installer->install();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(installer->state(),
              (QwenSpeechRuntimeInstaller::State{
                  Kind::failed,
                  QStringLiteral("The voice engine installed but cannot start. Press Install again to repair it.")}));
    ASSERT_TRUE(waitForEvent(QStringLiteral("voice.runtime.install.failed")));
    EXPECT_EQ(lastEvent(QStringLiteral("voice.runtime.install.failed"))->tags.value(QStringLiteral("code")),
              QStringLiteral("runtime.unusable"));
    // The folder goes away together with the dangling link, so pressing Install again does not
    // meet the same link.
    EXPECT_FALSE(QFileInfo::exists(scripts.runtimeFolder()));
}

TEST_F(InstallerFixture, StepFailuresNameTheirCause)
{
    struct Case {
        const char* name;
        QString pip;
        bool developerMode;
        QString expected;
        QString code;
    };
    // Both cases run the same pip script, so only the mode can change the text. Of the output
    // lines, developer mode shows the last three, joined by spaces: "one" is dropped and "two
    // three four" stays. The code in the event is the same in both modes.
    const std::vector<Case> cases{
        {"exit 1", QStringLiteral("echo one\necho two\necho three\necho four\nexit 1"), false,
         QStringLiteral("The voice engine could not be installed. Check the connection and press Install again."),
         QStringLiteral("install.exit")},
        {"exit 1, developer mode", QStringLiteral("echo one\necho two\necho three\necho four\nexit 1"), true,
         QStringLiteral("Voice runtime install failed (code 1). two three four"), QStringLiteral("install.exit")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scripts.setPip(c.pip);
        developerMode = c.developerMode;
        installer->install();
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(installer->state(), (QwenSpeechRuntimeInstaller::State{Kind::failed, c.expected}));
        ASSERT_TRUE(waitForEvent(QStringLiteral("voice.runtime.install.failed")));
        EXPECT_EQ(lastEvent(QStringLiteral("voice.runtime.install.failed"))->tags.value(QStringLiteral("code")), c.code);
        // With the folder gone the next case starts from nothing, rather than reusing or checking
        // what this one left.
        EXPECT_FALSE(QFileInfo::exists(scripts.runtimeFolder()));
        // Without this, waitForEvent() in the next case would be satisfied by this case's event.
        events.clear();
    }
}

TEST_F(InstallerFixture, APipThatDoesNotKnowTheRawProgressBarRunsOnceMoreWithoutIt)
{
    // The script leaves with status 2 as soon as it sees the option, before it writes the
    // arguments. The file therefore holds those of the second run only. It lies beside the runtime
    // folder, not in it.
    scripts.setPip(QStringLiteral("for a in \"$@\"; do if [ \"$a\" = --progress-bar ]; then\n"
                                  "  echo 'no such option: --progress-bar'; exit 2; fi; done\n"
                                  "echo \"$@\" > \"$RUNTIME/../pip-arguments\"\necho Collecting alpha"));
    installer->install();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(installer->state().kind, Kind::installed);
    QFile arguments(scripts.runtimeFolder() + QStringLiteral("/../pip-arguments"));
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    // The exact list shows that the retry drops the progress option and its value but keeps the
    // rest, the hash check included. trimmed() removes the newline that echo adds.
    EXPECT_EQ(arguments.readAll().trimmed(),
              QStringLiteral("install --require-hashes --no-deps --only-binary :all: -r %1").arg(scripts.lockFile()).toUtf8());
}

// Here the options name no lock file at all, which differs from a path to a file that does not
// exist. The override is private, yet SetUp() still reaches it through the base class.
class InstallerWithoutLockFile : public InstallerFixture {
    void configure(QwenSpeechRuntimeInstaller::Options& options) override { options.lockFile = std::nullopt; }
};

TEST_F(InstallerWithoutLockFile, FailsWithCode13AndLeavesNoRuntime)
{
    installer->install();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(installer->state(), (QwenSpeechRuntimeInstaller::State{
                                      Kind::failed, QStringLiteral("This build is missing the voice-engine package list.")}));
    // The started event is recorded even for an install that cannot go on, with 0 packages for the
    // absent list.
    EXPECT_EQ(lastEvent(QStringLiteral("voice.runtime.install.started"))->numbers.value(QStringLiteral("packages")), 0);
    ASSERT_TRUE(waitForEvent(QStringLiteral("voice.runtime.install.failed")));
    EXPECT_EQ(lastEvent(QStringLiteral("voice.runtime.install.failed"))->tags.value(QStringLiteral("code")),
              QStringLiteral("lock.missing"));
    EXPECT_FALSE(QFileInfo::exists(scripts.runtimeFolder()));
}

TEST_F(InstallerFixture, TenMinutesOfSilenceStopThePipStepWithCode14)
{
    // exec puts sleep in the shell's place, so the process that is told to end is the silent one
    // itself and not a shell that would leave it behind.
    scripts.setPip(QStringLiteral("echo Collecting alpha\nexec sleep 1000"));
    installer->install();
    // Waits for the output before moving the clock, so that the silence is measured from this line
    // on.
    ASSERT_TRUE(waitForTailLine(QStringLiteral("Collecting alpha")));
    // One second short of the ten minutes (600 s). The two seconds added later make 601, so the
    // limit is passed only by the second move.
    clock.advance(std::chrono::seconds(599));
    // The silence watch reads the clock once a round: two reads since the
    // move mean it has judged the new time, and let the pip step go on.
    ASSERT_TRUE(QM_PUMP_UNTIL(clock.readsSinceMove() >= 2 || installer->state().kind != Kind::installing));
    // Lets a state change that is already queued arrive, so that the check below cannot pass just
    // because the change had not been delivered yet.
    test::drainMainThread();
    EXPECT_EQ(installer->state().kind, Kind::installing);
    clock.advance(std::chrono::seconds(2));
    ASSERT_TRUE(waitForEnd());
    // The message starts with the step's opening text, not with the "1 of 2 packages" text that
    // the collected package had brought up since.
    EXPECT_EQ(installer->state(),
              (QwenSpeechRuntimeInstaller::State{Kind::failed, QStringLiteral("Downloading the voice runtime (about 300 "
                                                                              "MB)… took too long — check the connection "
                                                                              "and press Install again.")}));
    ASSERT_TRUE(waitForEvent(QStringLiteral("voice.runtime.install.failed")));
    EXPECT_EQ(lastEvent(QStringLiteral("voice.runtime.install.failed"))->tags.value(QStringLiteral("code")),
              QStringLiteral("install.stalled"));
}

TEST_F(InstallerFixture, CancelEndsIdleAndRemovesTheFolderAndTheDownloadItem)
{
    scripts.setPip(QStringLiteral("echo Collecting alpha\nexec sleep 1000"));
    installer->install();
    ASSERT_TRUE(waitForTailLine(QStringLiteral("Collecting alpha")));
    // cancel() takes effect at once: the idle state and the empty download list are checked
    // without pumping events in between.
    installer->cancel();
    EXPECT_EQ(installer->state().kind, Kind::idle);
    EXPECT_TRUE(downloads.items().isEmpty());
    ASSERT_TRUE(waitForEvent(QStringLiteral("voice.runtime.install.failed")));
    EXPECT_EQ(lastEvent(QStringLiteral("voice.runtime.install.failed"))->tags.value(QStringLiteral("code")),
              QStringLiteral("cancelled"));
    // Checked again after the event, because the cancelled install's late end must not turn idle
    // into failed.
    EXPECT_EQ(installer->state().kind, Kind::idle);
    // Not waited for: the folder has to be gone by the time the event is recorded.
    EXPECT_FALSE(QFileInfo::exists(scripts.runtimeFolder()));
}

TEST_F(InstallerFixture, TheLateCleanUpOfACancelledInstallLeavesTheNextInstallAlone)
{
    // The first pip takes a second to end after the terminate request.
    scripts.setPip(QStringLiteral("trap 'sleep 1; exit 1' TERM\necho Collecting alpha\n"
                                  "while true; do sleep 0.1; done"));
    installer->install();
    ASSERT_TRUE(waitForTailLine(QStringLiteral("Collecting alpha")));
    installer->cancel();
    scripts.setPip(QStringLiteral("echo Collecting beta"));
    // Asked for while the first pip is still busy ending, so the new install has to wait for it
    // before using the same folder.
    installer->install();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(installer->state().kind, Kind::installed);
    // The second install began only once the first had ended, so the first's
    // late work has been handed back before the second's end.
    test::drainMainThread();
    // A late clean-up by the first install would have removed this folder, or the second install's
    // marker with it.
    EXPECT_TRUE(QwenSpeechRuntimeInstaller::isVerifiedRuntime(scripts.runtimeFolder()));
    EXPECT_TRUE(downloads.items().isEmpty());
}

TEST_F(InstallerFixture, EnsureInstalledReturnsOnceTheInstallHasEnded)
{
    // The call blocks its thread until the install ends, so it runs on a worker while this thread
    // keeps serving events.
    auto done = std::async(std::launch::async, [this] { installer->ensureInstalled({}); });
    ASSERT_TRUE(QM_PUMP_UNTIL(test::hasEnded(done)));
    EXPECT_EQ(installer->state().kind, Kind::installed);
    EXPECT_TRUE(QwenSpeechRuntimeInstaller::isVerifiedRuntime(scripts.runtimeFolder()));
}

TEST(QwenSpeechRuntime, CountsOnlyPinnedLines)
{
    FakeRuntimeScripts scripts;
    EXPECT_EQ(QwenSpeechRuntime::countPinnedPackages(scripts.lockFile()), 2);
    // A lock file that cannot be found counts as 0 packages instead of raising an error.
    EXPECT_EQ(QwenSpeechRuntime::countPinnedPackages(scripts.path(QStringLiteral("missing.lock"))), 0);
}

} // namespace
} // namespace qm::test
