// SPDX-License-Identifier: GPL-3.0-or-later
// The application quits cleanly after its top-level windows have been shown.
#include "support/TestPaths.h"

#include "AppChildProcess.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

namespace qm {
namespace {

// Help & Feedback, the research workspace and the Ask panel each opened and
// closed, then the Quit command: the process ends with status 0, not by a
// signal from something torn down after the application object.
TEST(QuitAfterWindows, EachTopLevelWindowOpenedAndClosedThenQuitEndsWithStatusZero)
{
    const QString home = test::TemporaryHome::current().path() + QStringLiteral("/quit-after-windows");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* folder : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME",
                               "XDG_RUNTIME_DIR"}) {
        const QString path = home + u'/' + QString::fromLatin1(folder);
        ASSERT_TRUE(QDir().mkpath(path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QString::fromLatin1(folder), path);
    }
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(test::pathFromEnvironment("QUILLMARSH_QUIT_AFTER_WINDOWS"), QStringList());
    ASSERT_TRUE(process.waitForStarted(10000));

    ASSERT_TRUE(test::endsWithinBound(process)) << "the application never quit";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "ended by a signal";
    EXPECT_EQ(process.exitCode(), 0);
}

} // namespace
} // namespace qm
