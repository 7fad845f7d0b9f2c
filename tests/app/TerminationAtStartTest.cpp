// SPDX-License-Identifier: GPL-3.0-or-later
// The built application asked to end while it is still starting.
#include "support/TestPaths.h"

#include "AppChildProcess.h"
#include "platform/StandardFolders.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <sys/types.h>

namespace qm {
namespace {

// A SIGTERM sent the moment the process exists must end it through the quit
// sequence, with the normal status, not by the signal. The child starts with
// the signal blocked, so it is pending from before `main` and is delivered at
// the first moment the application accepts it: the earliest arrival there can
// be, and no sleep decides when it comes.
TEST(TerminationAtStart, ASigtermBeforeTheApplicationObjectEndsThroughTheQuitSequence)
{
    const QString runtime = test::TemporaryHome::current().path() + QStringLiteral("/run-termination");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setChildProcessModifier([] {
        sigset_t termination;
        sigemptyset(&termination);
        sigaddset(&termination, SIGTERM);
        ::sigprocmask(SIG_BLOCK, &termination, nullptr);
    });
    process.start(test::pathFromEnvironment("QUILLMARSH_EXECUTABLE"), QStringList());
    ASSERT_TRUE(process.waitForStarted(10000));
    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGTERM), 0);

    ASSERT_TRUE(test::endsWithinBound(process)) << "the request to end was never honoured";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

} // namespace
} // namespace qm
