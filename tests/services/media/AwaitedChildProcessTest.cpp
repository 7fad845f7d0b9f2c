// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/AwaitedChildProcess.h"

#include "base/CancellationError.h"
#include "services/media/ChildOutputPipe.h"
#include "services/media/ChildProcessHandle.h"
#include "services/ChildScripts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <future>
#include <thread>
#include <unistd.h>

namespace qm {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Runs a child on a worker thread and lets the test act while it runs.
struct BackgroundRun {
    // Created before the worker starts, so the test thread can call cancel() on it while run()
    // blocks on the worker.
    std::shared_ptr<AwaitedChildProcess> process;
    // A stop asked through this token makes run() throw CancellationError; a stop through the
    // handle or cancel() makes it return an exit status instead.
    std::stop_source stop;
    // Fulfilled by the start callback on the worker. A promise takes one value, so the callback
    // may fire once per run.
    std::promise<std::shared_ptr<ChildProcessHandle>> started;
    // Declared last so that it is destroyed first: a future from std::async waits for its worker
    // in the destructor, and the worker still uses the members above.
    std::future<ChildExitStatus> result;

    // The worker captures `this`, so a BackgroundRun has to stay at the address where it was
    // built.
    BackgroundRun(ChildCommand command, std::chrono::milliseconds grace)
        : process(AwaitedChildProcess::create(std::move(command), grace))
    {
        // Started in the body, when the other members already exist. The explicit async policy
        // matters: a deferred task would not begin until result.get(), and a test waiting on
        // `started` first would hang.
        result = std::async(std::launch::async, [this] {
            return process->run(stop.get_token(),
                                [this](const std::shared_ptr<ChildProcessHandle>& handle) { started.set_value(handle); });
        });
    }
};

// Signals `promise` once a line containing `word` has come through the pipe.
ChildOutputPipe::ChunkCallback whenSeen(const QByteArray& word, std::promise<void>& promise)
{
    // Held through a shared pointer so that copies of the callback keep adding to one buffer.
    auto seen = std::make_shared<QByteArray>();
    // The promise is captured by reference and must outlive the pipe that owns this callback;
    // callers declare it before the pipe.
    return [word, &promise, seen](const QByteArray& chunk) {
        // Checking before and after the append fulfils the promise once. With the chunks "rea",
        // "dy" and "more", the word is complete at the second, and the third finds `before`
        // already true.
        const bool before = seen->contains(word);
        seen->append(chunk);
        if (!before && seen->contains(word))
            promise.set_value();
    };
}

// Reads the process state from /proc, so it also counts a process that has ended but has not been
// reaped, for which kill(pid, 0) would still succeed.
bool isGone(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // The program name stands in parentheses and may itself hold spaces or a ')', so the search
    // runs from the end. In "12 (a) b) S 1" the last ')' is followed by a space and then the
    // state, S.
    const char state = line.at(line.lastIndexOf(')') + 2);
    // Z is a process that has ended and waits to be reaped, X a dead one. A grandchild is reaped
    // by whichever process adopted it, possibly later than this check.
    return state == 'Z' || state == 'X';
}

// Each script ends by itself: the default stop token passed to run() can never be stopped.
TEST(AwaitedChildProcess, TellsAnExitCodeFromASignal)
{
    test::ChildScripts scripts;
    const struct {
        QByteArray body;
        ChildExitStatus::Kind kind;
        // An exit code or a signal number, depending on `kind`; 9 is SIGKILL and 15 is SIGTERM.
        int value;
    } cases[] = {
        {"#!/bin/sh\nexit 3\n", ChildExitStatus::Kind::Exited, 3},
        {"#!/bin/sh\nexit 0\n", ChildExitStatus::Kind::Exited, 0},
        {"#!/bin/sh\nkill -KILL $$\n", ChildExitStatus::Kind::Signaled, 9},
        {"#!/bin/sh\nkill -TERM $$\n", ChildExitStatus::Kind::Signaled, 15},
    };
    for (const auto& item : cases) {
        const QString path = scripts.write(QStringLiteral("case"), item.body);
        const ChildExitStatus status = AwaitedChildProcess::create({path, {}})->run({});
        EXPECT_EQ(status.kind, item.kind) << item.body.constData();
        EXPECT_EQ(status.value, item.value) << item.body.constData();
    }
}

// The test first puts its own process into an awkward state, with an open descriptor, an ignored
// SIGTERM and a blocked SIGHUP. All three would pass through a plain fork and exec, so the child
// reports what reached it.
TEST(AwaitedChildProcess, StartsTheProgramWithoutAShellInAGroupOfItsOwnWithOnlyItsStreams)
{
    test::ChildScripts scripts;
    // The first argument is the descriptor number to look for; the script reports the arguments
    // after it as received.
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
    // The signal mask belongs to the thread, and run() is called on this same thread, so a child
    // forked from it would start with SIGHUP blocked.
    sigset_t blockHup;
    sigemptyset(&blockHup);
    sigaddset(&blockHup, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &blockHup, nullptr);

    ChildOutputPipe output;
    // A shell would split the second argument, expand the third and glob the fourth. The null
    // string at the end must still arrive as an empty argument.
    const QStringList arguments{QString::number(leaked), QStringLiteral("two words"), QStringLiteral("$HOME;ls"),
                                QStringLiteral("*"), QStringLiteral("--"), QString()};
    ChildCommand command{path, arguments};
    command.standardOutput = output.writeDescriptor();
    const ChildExitStatus status = AwaitedChildProcess::create(command)->run({});
    ::signal(SIGTERM, SIG_DFL);
    // Undone before the first ASSERT that follows the run: a fatal failure returns from the test
    // and would leave the signal blocked for later tests in this process.
    pthread_sigmask(SIG_UNBLOCK, &blockHup, nullptr);
    ::close(leaked);

    ASSERT_TRUE(status.exited());
    ASSERT_EQ(status.exitCode(), 0);
    const QJsonObject report = QJsonDocument::fromJson(output.finish()).object();
    // Without the descriptor number five arguments remain, the same five the script takes from
    // sys.argv[2:].
    EXPECT_EQ(report.value("argv").toArray().toVariantList(), QVariant(arguments.mid(1)).toList());
    // PATH is a fixed value, while HOME is passed on from this process.
    EXPECT_EQ(report.value("path").toString(), QStringLiteral("/usr/bin:/bin"));
    EXPECT_EQ(report.value("home").toString(), qEnvironmentVariable("HOME"));
    EXPECT_FALSE(report.value("leakedOpen").toBool());
    EXPECT_TRUE(report.value("ownGroup").toBool());
    EXPECT_TRUE(report.value("termHandler").toBool());
    // Blocking an empty set changes nothing and returns the current mask, so its length is the
    // number of blocked signals.
    EXPECT_EQ(report.value("blocked").toInt(), 0);
}

// After a stop the run returns only when the child and its whole group are
// gone: a group that ignores SIGTERM gets one SIGKILL after the grace, and so
// does a grandchild that outlives a child that heeded the SIGTERM. Each script
// records its grandchild's id in the file named by its argument.
TEST(AwaitedChildProcess, AStoppedRunEndsOnlyWhenTheWholeGroupIsGoneKillingItAfterTheGrace)
{
    // An ignored signal stays ignored across fork and exec. In the first script the shell and its
    // sleep both ignore SIGTERM, so the shell dies by SIGKILL. In the second only the background
    // branch ignores it: the shell dies by SIGTERM and the sleep lives on until the kill. That
    // branch starts a new sh because $$ in a subshell still names the parent shell.
    const struct {
        QByteArray script;
        // How the direct child ends, not the grandchild.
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
        std::promise<void> ready;
        ChildOutputPipe output(whenSeen("ready", ready));
        ChildCommand command{path, {grandchildFile}};
        command.standardOutput = output.writeDescriptor();

        BackgroundRun run(command, 400ms);
        const auto handle = run.started.get_future().get();
        // Both scripts print "ready" after the trap is set and the grandchild's id is written. A
        // stop before that could end them by SIGTERM and leave no id to check.
        ready.get_future().wait();
        const auto stopAt = Clock::now();
        handle->terminate();
        // The task's own token was not stopped, so this yields a status and does not throw.
        const ChildExitStatus status = run.result.get();
        const auto elapsed = Clock::now() - stopAt;

        EXPECT_EQ(status.signalNumber(), item.expectedSignal) << item.script.constData();
        // Holds for the second script too, although its direct child dies at once: run() still
        // waits for the sleep, which goes at the 400 ms kill. The upper bound stays far below the
        // 30 second sleep.
        EXPECT_GE(elapsed, 400ms);
        EXPECT_LT(elapsed, 3s);
        EXPECT_TRUE(handle->stopRequested());
        EXPECT_TRUE(run.process->cancellationRequested());
        QFile recorded(grandchildFile);
        ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
        EXPECT_TRUE(isGone(recorded.readAll().trimmed().toInt())) << item.script.constData();
        EXPECT_TRUE(isGone(handle->pid()));
    }
}

// exec puts sleep in the shell's place, so SIGTERM reaches it with the default action. Ending
// within 2 seconds, well inside the 5 second grace, shows that no forced kill was needed.
TEST(AwaitedChildProcess, AChildThatHeedsTerminateIsNotKilledAndAStoppedTaskEndsCancelled)
{
    test::ChildScripts scripts;
    const QString path = scripts.write(QStringLiteral("polite"), "#!/bin/sh\nexec sleep 30\n");
    BackgroundRun run({path, {}}, 5s);
    const auto handle = run.started.get_future().get();
    const auto stopAt = Clock::now();
    run.stop.request_stop();
    // The future rethrows on this thread what run() threw on the worker.
    EXPECT_THROW(run.result.get(), CancellationError);
    EXPECT_LT(Clock::now() - stopAt, 2s);
    EXPECT_TRUE(isGone(handle->pid()));
}

TEST(AwaitedChildProcess, ASecondStopSendsAnotherTerminateButTheForcedKillStaysOneAndOnTime)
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
    auto seen = std::make_shared<QByteArray>();
    // Lines may arrive split across chunks: look at everything seen so far.
    ChildOutputPipe output([&, seen](const QByteArray& chunk) {
        // The copy shares its data with `seen` until the append detaches it, so it keeps the
        // earlier content.
        const QByteArray before = *seen;
        seen->append(chunk);
        // One chunk can complete several words: "ready\nterm 1\n" fulfils two promises in the same
        // call.
        for (auto [word, promise] : {std::pair{"ready", &ready}, {"term 1", &firstSeen}, {"later", &laterSeen}}) {
            if (!before.contains(word) && seen->contains(word))
                promise->set_value();
        }
    });
    ChildCommand command{path, {}};
    command.standardOutput = output.writeDescriptor();
    // Longer than the script's one second pause, so "later" is printed before the kill falls due.
    constexpr auto grace = 2000ms;
    BackgroundRun run(command, grace);
    run.started.get_future().get();
    // "ready" follows the installation of the handler; an earlier SIGTERM would end the script.
    ready.get_future().wait();
    const auto stopAt = Clock::now();
    run.process->cancel();
    ASSERT_EQ(firstSeen.get_future().wait_for(grace), std::future_status::ready);
    // The second stop comes well after the first, so a deadline counted from
    // it would fall a second later than one counted from the first.
    ASSERT_EQ(laterSeen.get_future().wait_for(grace), std::future_status::ready);
    run.process->cancel();
    const ChildExitStatus status = run.result.get();
    const auto elapsed = Clock::now() - stopAt;

    EXPECT_EQ(status.signalNumber(), SIGKILL);
    EXPECT_GE(elapsed, grace);
    // The second stop comes about 1 second in. A kill timed from the first stop falls at about 2
    // seconds, one timed from the second at about 3, and the limit of 2.9 lies between them.
    EXPECT_LT(elapsed, grace + 900ms);
    // Two SIGTERMs pending together would merge into one; sent a second apart, they are counted
    // separately.
    EXPECT_TRUE(output.finish().contains("term 2"));
}

// A cancel() before run() is remembered rather than refused: the child is launched, the start
// callback runs, and the stop follows. A token stopped beforehand prevents the launch altogether.
TEST(AwaitedChildProcess, AStopAskedBeforeTheRunTakesEffectRightAfterTheLaunch)
{
    test::ChildScripts scripts;
    const QString path = scripts.write(QStringLiteral("sleeper"), "#!/bin/sh\nexec sleep 30\n");
    const auto process = AwaitedChildProcess::create({path, {}}, 5s);
    process->cancel();
    bool startedCalled = false;
    const auto begin = Clock::now();
    const ChildExitStatus status = process->run({}, [&](const auto&) { startedCalled = true; });
    EXPECT_LT(Clock::now() - begin, 2s);
    EXPECT_TRUE(startedCalled);
    EXPECT_EQ(status.signalNumber(), SIGTERM);
}

// The script's only effect is to create the marker, so a missing marker shows that it never ran.
TEST(AwaitedChildProcess, AnAlreadyStoppedTaskLaunchesNothing)
{
    test::ChildScripts scripts;
    const QString marker = scripts.path(QStringLiteral("ran"));
    const QString path = scripts.write(QStringLiteral("toucher"), "#!/bin/sh\ntouch \"$1\"\n");
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(AwaitedChildProcess::create({path, {marker}})->run(stop.get_token()), CancellationError);
    EXPECT_FALSE(QFile::exists(marker));
}

TEST(AwaitedChildProcess, ALaunchFailureThrowsAndALaterStopTouchesNothing)
{
    const auto process = AwaitedChildProcess::create({QStringLiteral("/nonexistent/helper"), {}});
    EXPECT_THROW(process->run({}), std::system_error);
    // No child exists to be signalled, yet the request is still recorded.
    process->cancel();
    EXPECT_TRUE(process->cancellationRequested());
}

// The status matches that of a forced kill after the grace; the two stop flags tell the cases
// apart.
TEST(AwaitedChildProcess, AnOutsideKillIsReportedAsASignalWithoutAStopRequest)
{
    test::ChildScripts scripts;
    const QString path = scripts.write(QStringLiteral("sleeper"), "#!/bin/sh\nexec sleep 30\n");
    BackgroundRun run({path, {}}, 5s);
    const auto handle = run.started.get_future().get();
    ::kill(handle->pid(), SIGKILL);
    const ChildExitStatus status = run.result.get();
    EXPECT_EQ(status.signalNumber(), SIGKILL);
    EXPECT_FALSE(handle->stopRequested());
    EXPECT_FALSE(run.process->cancellationRequested());
}

// The background sleep inherits the write end, so end of file would not come for 30 seconds.
// finish() has to return what has arrived without waiting for it.
TEST(ChildOutputPipe, TheFinalReadDoesNotWaitForAGrandchildHoldingThePipe)
{
    test::ChildScripts scripts;
    const QString path = scripts.write(QStringLiteral("leaver"),
                                       "#!/bin/sh\nsleep 30 &\necho $!\necho done\n");
    ChildOutputPipe output;
    ChildCommand command{path, {}};
    command.standardOutput = output.writeDescriptor();
    const ChildExitStatus status = AwaitedChildProcess::create(command)->run({});
    const auto begin = Clock::now();
    const QByteArray text = output.finish();
    EXPECT_LT(Clock::now() - begin, 1s);
    EXPECT_EQ(status.exitCode(), 0);
    // The text "123\ndone\n" splits into "123", "done" and an empty piece. The first is the
    // sleep's id, needed to end it afterwards.
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[1], "done");
    ::kill(lines[0].toInt(), SIGKILL);
}

// The empty chunk sits between two others to show that it neither ends nor alters the sequence.
TEST(AwaitedProcessDataSink, KeepsChunksInOrderAndIgnoresEmptyOnes)
{
    AwaitedProcessDataSink sink;
    sink.append("ab");
    sink.append({});
    sink.append("cd");
    EXPECT_EQ(sink.data(), QByteArray("abcd"));
}

} // namespace
} // namespace qm
