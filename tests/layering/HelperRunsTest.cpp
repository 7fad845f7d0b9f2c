// SPDX-License-Identifier: GPL-3.0-or-later
// The link-download helper runs on a link through one entry point,
// HelperLinkRun, which owns the network guard: a source that finds the
// helper's executable does not start a process itself, and no source but the
// entry point makes a guard. A new way of running the helper that bypassed
// the guard fails here.
#include "layering/CodeOnly.h"
#include "layering/CppSources.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

namespace qm::test {
namespace {

// The sources that start the helper itself, each with why.
struct AllowedLaunch {
    const char* path;
    const char* why;
};
const AllowedLaunch allowedLaunches[] = {
    {"src/services/media/helper/HelperLinkRun.cpp", "the entry point, which puts the guard first"},
    {"src/services/media/helper/HelperVersionRun.cpp", "the launch check (\"--version\"), which reaches no link"},
    {"src/services/media/helper/HelperInstall.cpp", "the install's Python and pip, and its launch check through runVersionCheck"},
};

bool isAllowedLaunch(const QString& path)
{
    for (const AllowedLaunch& allowed : allowedLaunches) {
        if (path == QLatin1String(allowed.path))
            return true;
    }
    return false;
}

TEST(HelperRuns, EveryRunOfTheHelperOnALinkGoesThroughTheEntryPoint)
{
    // Where a source finds the helper, and where it starts a process.
    const QRegularExpression findsHelper(QStringLiteral(
        R"(\b(ytDlpPath|requireHelper|helperPath|executablePath|YtDlpProvisioner::ensureInstalled)\s*\()"));
    const QRegularExpression startsProcess(
        QStringLiteral(R"(\bChildProcessRunner::create\b|\bQProcess\b|\bposix_spawn|\bexecv|\bfork\s*\()"));
    const QRegularExpression makesGuard(QStringLiteral(R"(\bHelperNetworkGuard\s+\w+\s*[({])"));
    QStringList launchers;
    QStringList guards;
    const QStringList unreadable = eachCppSource(QStringLiteral("src"), [&](const QString& path, const QString& text) {
        const QString code = codeOnly(text);
        if (code.contains(findsHelper) && code.contains(startsProcess) && !isAllowedLaunch(path))
            launchers << path;
        if (code.contains(makesGuard) && !path.endsWith(QStringLiteral("/HelperLinkRun.cpp")))
            guards << path;
    });
    EXPECT_TRUE(unreadable.isEmpty()) << unreadable.join(u' ').toStdString();
    EXPECT_TRUE(launchers.isEmpty()) << "start the helper through HelperLinkRun: " << launchers.join(u' ').toStdString();
    EXPECT_TRUE(guards.isEmpty()) << "the guard belongs to HelperLinkRun: " << guards.join(u' ').toStdString();
}

} // namespace
} // namespace qm::test
