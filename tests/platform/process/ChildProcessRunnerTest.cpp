// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/ChildProcessRunner.h"

#include "base/CancellationError.h"
#include "platform/process/ChildProcessHandle.h"
#include "platform/process/internal/ChildLaunch.h"
#include "platform/process/internal/ChildOutputSink.h"
#include "support/ChildScripts.h"
#include "ChildProcessProbes.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <QDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qm {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;
using test::goneSoon;
using test::isGone;
using test::recordedPid;
using test::whenSeen;

// Runs a child on a worker thread and lets the test act while it runs.
struct BackgroundRun {
    // Declared before process because members are built in this order: the initializer of process
    // calls withStop(), which already takes a token from stop.
    std::stop_source stop;
    std::shared_ptr<ChildProcessRunner> process;
    // Set on the worker thread from the start callback. A test that waits on it needs a run that
    // gets as far as launching its child, and may take the future only once.
    std::promise<std::shared_ptr<ChildProcessHandle>> started;
    // Being last, it is destroyed first, and the destructor of a future from std::async waits for
    // its task. So the worker has left run() before the runner, the promise and the stop source go
    // away, even when a failed assertion ends the test early.
    std::future<ChildProcessResult> result;

    // Starts the run in the constructor body, when every member exists. The worker keeps `this`,
    // so the object has to stay where it was built until the run is over.
    BackgroundRun(const QString& path, const QStringList& arguments, std::chrono::milliseconds grace,
                  ChildProcessOptions::ChunkCallback onOutput = {})
        : process(ChildProcessRunner::create(path, arguments, withStop(grace, std::move(onOutput))))
    {
        // The async policy forces a thread of its own. A deferred task would start only at
        // result.get(), and a test waiting for `started` before that would wait forever.
        result = std::async(std::launch::async, [this] {
            return process->run([this](const std::shared_ptr<ChildProcessHandle>& handle) { started.set_value(handle); });
        });
    }

    ChildProcessOptions withStop(std::chrono::milliseconds grace, ChildProcessOptions::ChunkCallback onOutput)
    {
        ChildProcessOptions options;
        options.forceKillDelay = grace;
        options.stopToken = stop.get_token();
        options.onStandardOutput = std::move(onOutput);
        return options;
    }
};

// Runs the child to its end on the calling thread, with default options, and keeps only how it
// ended.
ChildExitStatus statusOf(const QString& path, const QStringList& arguments = {})
{
    return ChildProcessRunner::create(path, arguments)->run().status;
}

TEST(ChildProcessRunner, TellsAnExitCodeFromASignal)
{
    test::ChildScripts scripts;
    // What `value` means depends on `kind`: an exit code for Exited, a signal number for Signaled.
    // The last two scripts signal their own shell through $$, so `kill -KILL $$` has to come back
    // as Signaled with 9 and not as an exit code such as 137, the way a shell would put it.
    const struct {
        QByteArray body;
        ChildExitStatus::Kind kind;
        int value;
    } cases[] = {
        {"#!/bin/sh\nexit 3\n", ChildExitStatus::Kind::Exited, 3},
        {"#!/bin/sh\nexit 0\n", ChildExitStatus::Kind::Exited, 0},
        {"#!/bin/sh\nkill -KILL $$\n", ChildExitStatus::Kind::Signaled, 9},
        {"#!/bin/sh\nkill -TERM $$\n", ChildExitStatus::Kind::Signaled, 15},
    };
    for (const auto& item : cases) {
        const QString path = scripts.write(QStringLiteral("case"), item.body);
        const ChildExitStatus status = statusOf(path);
        EXPECT_EQ(status.kind, item.kind) << item.body.constData();
        EXPECT_EQ(status.value, item.value) << item.body.constData();
    }
}

TEST(ChildProcessRunner, StartsTheProgramWithoutAShellInAGroupOfItsOwnWithOnlyItsStreams)
{
    test::ChildScripts scripts;
    // The script takes its first argument as the descriptor number to look for and reports the
    // remaining ones, so what it prints as argv starts at the test's second argument.
    const QString path = scripts.write(QStringLiteral("report"),
                                       "#!/usr/bin/python3\n"
                                       "import json, os, signal, sys\n"
                                       "fd = int(sys.argv[1])\n"
                                       "print(json.dumps({'argv': sys.argv[2:], 'path': os.environ.get('PATH'),\n"
                                       "  'home': os.environ.get('HOME'),\n"
                                       "  'leakedOpen': os.path.exists('/proc/self/fd/%d' % fd),\n"
                                       "  'ownGroup': os.getpgid(0) == os.getpid(),\n"
                                       "  'termHandler': signal.getsignal(signal.SIGTERM) == signal.SIG_DFL,\n"
                                       "  'blocked': len(signal.pthread_sigmask(signal.SIG_BLOCK, []))}))\n");
    // A descriptor the application holds open without close-on-exec.
    const int leaked = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 0);
    ::signal(SIGTERM, SIG_IGN);
    // An ignored signal and a blocked one both stay so across exec. With SIGTERM ignored and
    // SIGHUP blocked here, the child can report the default handler and an empty mask only if the
    // launch resets both.
    sigset_t blockHup;
    sigemptyset(&blockHup);
    sigaddset(&blockHup, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &blockHup, nullptr);

    // Each of these would come out changed if a shell read the command line: the space would split
    // one argument in two, $HOME would be expanded and ls run, the star would become file names,
    // and the empty string would vanish.
    const QStringList arguments{QString::number(leaked), QStringLiteral("two words"), QStringLiteral("$HOME;ls"),
                                QStringLiteral("*"), QStringLiteral("--"), QString()};
    const ChildProcessResult result = ChildProcessRunner::create(path, arguments)->run();
    // The signal settings are put back before the first assertion, because a failed ASSERT leaves
    // the test at once and later tests would then run with SIGTERM ignored and SIGHUP blocked.
    const ChildExitStatus status = result.status;
    ::signal(SIGTERM, SIG_DFL);
    pthread_sigmask(SIG_UNBLOCK, &blockHup, nullptr);
    ::close(leaked);

    ASSERT_TRUE(status.exited());
    ASSERT_EQ(status.exitCode(), 0);
    const QJsonObject report = QJsonDocument::fromJson(result.output).object();
    // mid(1) leaves out the descriptor number, which the script used up itself.
    EXPECT_EQ(report.value("argv").toArray().toVariantList(), QVariant(arguments.mid(1)).toList());
    // PATH is a fixed value whatever the test's own environment holds, while HOME is handed on
    // from it.
    EXPECT_EQ(report.value("path").toString(), QStringLiteral("/usr/bin:/bin"));
    EXPECT_EQ(report.value("home").toString(), qEnvironmentVariable("HOME"));
    EXPECT_FALSE(report.value("leakedOpen").toBool());
    EXPECT_TRUE(report.value("ownGroup").toBool());
    EXPECT_TRUE(report.value("termHandler").toBool());
    // Blocking an empty list changes nothing and returns the current mask, so a length of 0 means
    // that the blocked SIGHUP was not inherited.
    EXPECT_EQ(report.value("blocked").toInt(), 0);
}

// After a stop the run returns only when the child and its whole group are
// gone: a group that ignores SIGTERM gets one SIGKILL after the grace, and so
// does a grandchild that outlives a child that heeded the SIGTERM. Each script
// records its grandchild's id in the file named by its argument.
TEST(ChildProcessRunner, AStoppedRunEndsOnlyWhenTheWholeGroupIsGoneKillingItAfterTheGrace)
{
    // In the first script the shell ignores SIGTERM and its sleep inherits that, so both last
    // until the SIGKILL. In the second the outer shell dies of SIGTERM while the grandchild
    // ignores it. There the inner `sh -c` is needed for the id: $$ in a plain subshell is still
    // the outer shell's, and the final exec lets sleep keep the id just written.
    const struct {
        QByteArray script;
        int expectedSignal;
    } cases[] = {
        {"#!/bin/sh\ntrap '' TERM\nsleep 30 &\necho $! > \"$1\"\necho ready\nwait\n", SIGKILL},
        {"#!/bin/sh\n(trap '' TERM; exec sh -c 'echo $$ > \"$0\"; echo ready; exec sleep 30' \"$1\") &\nwait\n",
         SIGTERM},
    };
    for (const auto& item : cases) {
        test::ChildScripts scripts;
        const QString path = scripts.write(QStringLiteral("stubborn"), item.script);
        const QString grandchildFile = scripts.path(QStringLiteral("grandchild"));
        // Declared before `run`, so it outlives the worker, whose output callback holds a
        // reference to it.
        std::promise<void> ready;
        BackgroundRun run(path, {grandchildFile}, 400ms, whenSeen("ready", ready));
        const auto handle = run.started.get_future().get();
        // "ready" is printed after the trap is set and the id is written. A stop sent sooner could
        // end the first shell by SIGTERM, or leave no id to read.
        ready.get_future().wait();
        const auto stopAt = SteadyClock::now();
        handle->terminate();
        const ChildProcessResult result = run.result.get();
        const ChildExitStatus status = result.status;
        const auto elapsed = SteadyClock::now() - stopAt;

        EXPECT_EQ(status.signalNumber(), item.expectedSignal) << item.script.constData();
        // Holds for the second script too, although its shell dies at once: the run still waits
        // for the grandchild, which falls only to the kill after 400 ms.
        EXPECT_GE(elapsed, 400ms);
        EXPECT_LT(elapsed, 3s);
        EXPECT_TRUE(handle->stopRequested());
        EXPECT_TRUE(run.process->cancellationRequested());
        EXPECT_TRUE(result.stopRequested);
        QFile recorded(grandchildFile);
        ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
        // Asked once, without waiting, since the group has to be gone by the time the run returns
        // and not some time after.
        EXPECT_TRUE(isGone(recorded.readAll().trimmed().toInt())) << item.script.constData();
        EXPECT_TRUE(isGone(handle->pid()));
    }
}

TEST(ChildProcessRunner, AChildThatHeedsTerminateIsNotKilledAndAStoppedTaskEndsCancelled)
{
    test::ChildScripts scripts;
    // exec turns the shell into the sleep, so the child's own process gets the SIGTERM and dies of
    // it.
    const QString path = scripts.write(QStringLiteral("polite"), "#!/bin/sh\nexec sleep 30\n");
    // The grace is longer than the 2 s allowed below, so a child that needed the forced kill would
    // fail the time check.
    BackgroundRun run(path, {}, 5s);
    const auto handle = run.started.get_future().get();
    const auto stopAt = SteadyClock::now();
    run.stop.request_stop();
    // A stop through the task's token makes run() throw, and the future passes the exception on to
    // this thread. A stop through the handle or cancel(), as in the tests around this one, returns
    // a result instead.
    EXPECT_THROW(run.result.get(), CancellationError);
    EXPECT_LT(SteadyClock::now() - stopAt, 2s);
    EXPECT_TRUE(isGone(handle->pid()));
}

TEST(ChildProcessRunner, ASecondStopSendsAnotherTerminateButTheForcedKillStaysOneAndOnTime)
{
    test::ChildScripts scripts;
    // Counts the terminate requests it gets, then ignores them; a second after
    // the first it says "later", which is when the test stops it again.
    const QString path = scripts.write(QStringLiteral("counter"),
                                       "#!/usr/bin/python3\n"
                                       "import signal, sys, time\n"
                                       "count = 0\n"
                                       "def note(*_):\n"
                                       "    global count\n"
                                       "    count += 1\n"
                                       "    print('term', count, flush=True)\n"
                                       "signal.signal(signal.SIGTERM, note)\n"
                                       "print('ready', flush=True)\n"
                                       "while count == 0: time.sleep(0.01)\n"
                                       "time.sleep(1)\n"
                                       "print('later', flush=True)\n"
                                       "while True: time.sleep(1)\n");
    std::promise<void> ready;
    std::promise<void> firstSeen;
    std::promise<void> laterSeen;
    // Shared with the callback so the test can search the whole output at the end, which it does
    // only after result.get() has returned.
    auto seen = std::make_shared<QByteArray>();
    // Lines may arrive split across chunks: look at everything seen so far.
    const auto watch = [&, seen](const QByteArray& chunk) {
        // The copy shows whether a word is new with this chunk. With "rea" followed by "dy",
        // `before` lacks the word and `seen` has it, so the promise is set then and not again: a
        // second set_value() would throw.
        const QByteArray before = *seen;
        seen->append(chunk);
        for (auto [word, promise] : {std::pair{"ready", &ready}, {"term 1", &firstSeen}, {"later", &laterSeen}}) {
            if (!before.contains(word) && seen->contains(word))
                promise->set_value();
        }
    };
    // The first stop is at 0 ms, "later" comes at about 1000 ms and the second stop right after
    // it. A kill timed from the first stop falls at 2000 ms, one timed from the second at about
    // 3000 ms, and the upper limit of 2900 ms below tells the two apart.
    constexpr auto grace = 2000ms;
    BackgroundRun run(path, {}, grace, watch);
    run.started.get_future().get();
    ready.get_future().wait();
    const auto stopAt = SteadyClock::now();
    run.process->cancel();
    ASSERT_EQ(firstSeen.get_future().wait_for(grace), std::future_status::ready);
    // The second stop comes well after the first, so a deadline counted from
    // it would fall a second later than one counted from the first.
    ASSERT_EQ(laterSeen.get_future().wait_for(grace), std::future_status::ready);
    run.process->cancel();
    const ChildExitStatus status = run.result.get().status;
    const auto elapsed = SteadyClock::now() - stopAt;

    EXPECT_EQ(status.signalNumber(), SIGKILL);
    EXPECT_GE(elapsed, grace);
    EXPECT_LT(elapsed, grace + 900ms);
    // The script's handler prints its count on each SIGTERM, so this line shows that the second
    // cancel() sent a signal of its own.
    EXPECT_TRUE(seen->contains("term 2"));
}

TEST(ChildProcessRunner, AStopAskedBeforeTheRunTakesEffectRightAfterTheLaunch)
{
    test::ChildScripts scripts;
    const QString path = scripts.write(QStringLiteral("sleeper"), "#!/bin/sh\nexec sleep 30\n");
    ChildProcessOptions options;
    // With a 5 s grace and 2 s allowed for the whole run, the child has to end by the terminate
    // request alone.
    options.forceKillDelay = 5s;
    const auto process = ChildProcessRunner::create(path, {}, options);
    // Unlike a token stopped beforehand, an early cancel() does not prevent the launch: the child
    // starts, the start callback is called, and the run returns a status instead of throwing.
    process->cancel();
    bool startedCalled = false;
    const auto begin = SteadyClock::now();
    const ChildExitStatus status = process->run([&](const auto&) { startedCalled = true; }).status;
    EXPECT_LT(SteadyClock::now() - begin, 2s);
    EXPECT_TRUE(startedCalled);
    EXPECT_EQ(status.signalNumber(), SIGTERM);
}

TEST(ChildProcessRunner, AnAlreadyStoppedTaskLaunchesNothing)
{
    test::ChildScripts scripts;
    // The script creates this file as its only action, so its absence shows that no child ran.
    const QString marker = scripts.path(QStringLiteral("ran"));
    const QString path = scripts.write(QStringLiteral("toucher"), "#!/bin/sh\ntouch \"$1\"\n");
    std::stop_source stop;
    stop.request_stop();
    ChildProcessOptions options;
    options.stopToken = stop.get_token();
    EXPECT_THROW(ChildProcessRunner::create(path, {marker}, options)->run(), CancellationError);
    EXPECT_FALSE(QFile::exists(marker));
}

TEST(ChildProcessRunner, ALaunchFailureThrowsAndALaterStopTouchesNothing)
{
    const auto process = ChildProcessRunner::create(QStringLiteral("/nonexistent/helper"), {});
    EXPECT_THROW(process->run(), std::system_error);
    // The request is still recorded although there is no child to signal, which the next line
    // checks.
    process->cancel();
    EXPECT_TRUE(process->cancellationRequested());
}

TEST(ChildProcessRunner, AnOutsideKillIsReportedAsASignalWithoutAStopRequest)
{
    test::ChildScripts scripts;
    const QString path = scripts.write(QStringLiteral("sleeper"), "#!/bin/sh\nexec sleep 30\n");
    BackgroundRun run(path, {}, 5s);
    // The handle is what gives the test the process id, so the kill below cannot come before the
    // launch.
    const auto handle = run.started.get_future().get();
    ::kill(handle->pid(), SIGKILL);
    const ChildProcessResult result = run.result.get();
    const ChildExitStatus status = result.status;
    EXPECT_EQ(status.signalNumber(), SIGKILL);
    // The status alone looks just like that of a forced kill after a stop. The three flags are
    // what tell the two apart.
    EXPECT_FALSE(handle->stopRequested());
    EXPECT_FALSE(run.process->cancellationRequested());
    EXPECT_FALSE(result.stopRequested);
}

// Past the time limit the group gets a terminate request, and one that
// ignores it the forced kill after the grace.
TEST(ChildProcessRunner, AChildPastItsLimitIsTerminatedAndKilledWhenItIgnoresTheRequest)
{
    test::ChildScripts scripts;
    // forceKillDelay keeps its default here. The second case's lower bound of 2200 ms is the 300
    // ms limit plus 1900 ms, so it fails if that default drops below 1900 ms. Its sleep inherits
    // the ignored SIGTERM, hence only the SIGKILL ends the group.
    const struct {
        QByteArray script;
        int expectedSignal;
        std::chrono::milliseconds atLeast;
        std::chrono::milliseconds below;
    } cases[] = {
        {"#!/bin/sh\nexec sleep 30\n", SIGTERM, 300ms, 2s},
        {"#!/bin/sh\ntrap '' TERM\nsleep 30\n", SIGKILL, 2200ms, 6s},
    };
    for (const auto& item : cases) {
        const QString path = scripts.write(QStringLiteral("slow"), item.script);
        ChildProcessOptions options;
        options.timeLimit = 300ms;
        const auto started = SteadyClock::now();
        const ChildProcessResult result = ChildProcessRunner::create(path, {}, options)->run();
        const auto took = SteadyClock::now() - started;
        // A run past its limit returns normally with timedOut set. It does not throw and does not
        // count as a stop request.
        EXPECT_TRUE(result.timedOut) << item.script.constData();
        EXPECT_FALSE(result.stopRequested) << item.script.constData();
        EXPECT_EQ(result.status.signalNumber(), item.expectedSignal) << item.script.constData();
        EXPECT_GE(took, item.atLeast) << item.script.constData();
        EXPECT_LT(took, item.below) << item.script.constData();
    }
}

TEST(ChildProcessRunner, AChildThatEndsInTimeKeepsEachStreamApartAndIsNotMarked)
{
    test::ChildScripts scripts;
    // Bytes that are not UTF-8 pass as they are.
    const QString path =
        scripts.write(QStringLiteral("child"), "#!/bin/sh\nprintf 'out\\377'\nprintf 'bad \\377' >&2\nexit 3\n");
    ChildProcessOptions options;
    options.timeLimit = 20s;
    const auto started = SteadyClock::now();
    const ChildProcessResult result = ChildProcessRunner::create(path, {}, options)->run();
    EXPECT_LT(SteadyClock::now() - started, 5s) << "the limit's wait ends with the child";
    EXPECT_EQ(result.status.exitCode(), 3);
    // Compared as bytes: the shell's printf turns \377 into the single byte 0xff, which would not
    // survive a conversion to text and back.
    EXPECT_EQ(result.output, QByteArray("out\xff"));
    EXPECT_EQ(result.errors, QByteArray("bad \xff"));
    EXPECT_FALSE(result.timedOut);
    EXPECT_FALSE(result.outputOverflowed);
    EXPECT_FALSE(result.stopRequested);
}

TEST(ChildProcessRunner, AStopThroughTheHandleIsToldApartFromTheLimit)
{
    test::ChildScripts scripts;
    const QString path = scripts.write(QStringLiteral("child"), "#!/bin/sh\nexec sleep 30\n");
    ChildProcessOptions options;
    // Far longer than the run should take, so that timedOut would show a wrong label and not a
    // limit that really passed.
    options.timeLimit = 20s;
    const ChildProcessResult result = ChildProcessRunner::create(path, {}, options)->run(
        [](const std::shared_ptr<ChildProcessHandle>& handle) { handle->terminate(); });
    EXPECT_TRUE(result.stopRequested);
    EXPECT_FALSE(result.timedOut);
    EXPECT_TRUE(result.status.signaled());
}

// A child that writes without end is stopped at the cap, long before its time
// limit, and what it wrote is cut to the cap. Output handed to a callback is
// counted as well but not kept.
TEST(ChildProcessRunner, AChildPastTheOutputCapIsStoppedAndItsOutputCut)
{
    test::ChildScripts scripts;
    const QString path = scripts.write(QStringLiteral("flood"), "#!/bin/sh\nexec yes flood\n");
    for (const bool toCallback : {false, true}) {
        // Stays 0 in the pass without a callback, where the output is kept in the result instead.
        qsizetype handed = 0;
        ChildProcessOptions options;
        options.timeLimit = 20s;
        options.outputCap = 100000;
        if (toCallback)
            options.onStandardOutput = [&handed](const QByteArray& chunk) { handed += chunk.size(); };
        const auto started = SteadyClock::now();
        const ChildProcessResult result = ChildProcessRunner::create(path, {}, options)->run();
        EXPECT_LT(SteadyClock::now() - started, 5s);
        EXPECT_TRUE(result.outputOverflowed);
        EXPECT_FALSE(result.timedOut);
        EXPECT_FALSE(result.stopRequested);
        EXPECT_EQ(result.status.signalNumber(), SIGTERM);
        // Without a callback exactly 100000 bytes are kept, however much the last read brought in.
        // With one, nothing is kept.
        EXPECT_EQ(result.output.size(), toCallback ? 0 : options.outputCap);
        // One check for both passes: without a callback `handed` is 0, so the comparison is false
        // like toCallback. With one, the chunks handed over are not cut and add up to more than
        // the cap.
        EXPECT_EQ(handed > options.outputCap, toCallback);
    }
}

// A grandchild that keeps the pipe open, whether it stays quiet or writes
// without end once the child is gone, does not hold the run up.
TEST(ChildProcessRunner, TheFinalReadDoesNotWaitForAGrandchildHoldingThePipe)
{
    // In the second entry $$ is still the id of the outer shell, even inside the subshell. tail
    // therefore ends within about 10 ms of that shell's exit, and the flood starts only when the
    // child is gone.
    const QByteArray grandchildren[] = {
        "sleep 30",
        "tail --pid=$$ -s 0.01 -f /dev/null; exec yes flood",
    };
    for (const QByteArray& grandchild : grandchildren) {
        test::ChildScripts scripts;
        const QString grandchildFile = scripts.path(QStringLiteral("grandchild"));
        const QString path = scripts.write(QStringLiteral("leaver"),
                                           "#!/bin/sh\n(" + grandchild + ") &\necho $! > \"$1\"\necho done\n");
        const auto begin = SteadyClock::now();
        const ChildProcessResult result = ChildProcessRunner::create(path, {grandchildFile})->run();
        EXPECT_LT(SteadyClock::now() - begin, 1s) << grandchild.constData();
        EXPECT_EQ(result.status.exitCode(), 0) << grandchild.constData();
        // Only the start is compared, because bytes of the flood may already follow. "done" comes
        // first since the flood waits for the shell that prints it to exit.
        EXPECT_TRUE(result.output.startsWith("done\n")) << grandchild.constData();
        // The child ended by itself and no stop was sent, so the test has to end the grandchild
        // that it left running.
        QFile recorded(grandchildFile);
        ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
        ::kill(recorded.readAll().trimmed().toInt(), SIGKILL);
    }
}

// However a run ends, launched or not, it leaves no descriptor of its own
// open and no child behind, not even a zombie.
TEST(ChildProcessRunner, ARunLeavesNoDescriptorAndNoChildBehindOnAnyPath)
{
    test::ChildScripts scripts;
    const QString sleeper = scripts.write(QStringLiteral("sleeper"), "#!/bin/sh\nexec sleep 30\n");
    const QString talker = scripts.write(QStringLiteral("talker"), "#!/bin/sh\necho out\necho err >&2\n");
    const struct {
        const char* name;
        QString path;
        std::chrono::milliseconds timeLimit;
        bool throwsOnStart;
    } cases[] = {
        {"ends by itself", talker, 20s, false},
        {"cannot start", QStringLiteral("/nonexistent/helper"), 20s, false},
        {"start callback throws", sleeper, 20s, true},
        {"past its time limit", sleeper, 100ms, false},
    };
    // Pipes are among the entries that QDir lists only with the System filter. Files alone would
    // miss a pipe end left open.
    const auto openDescriptors = [] {
        return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size();
    };
    for (const auto& item : cases) {
        const auto before = openDescriptors();
        ChildProcessOptions options;
        options.timeLimit = item.timeLimit;
        // Stays empty when the launch fails, and the check for a leftover child is then skipped.
        std::optional<pid_t> launched;
        bool thrown = false;
        // std::system_error derives from std::runtime_error, so its handler has to come first. In
        // the other order the case that cannot start would set `thrown` and fail the comparison
        // with throwsOnStart.
        try {
            ChildProcessRunner::create(item.path, {}, options)->run([&](const auto& handle) {
                launched = handle->pid();
                if (item.throwsOnStart)
                    throw std::runtime_error("the caller failed");
            });
        } catch (const std::system_error&) {
        } catch (const std::runtime_error&) {
            thrown = true;
        }
        EXPECT_EQ(openDescriptors(), before) << item.name;
        EXPECT_EQ(thrown, item.throwsOnStart) << item.name;
        // A zombie keeps its /proc entry, so this asks for more than isGone() does: the child must
        // have been reaped as well.
        if (launched)
            EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/%1").arg(*launched))) << item.name << ": a child is left";
    }
}

} // namespace
} // namespace qm
