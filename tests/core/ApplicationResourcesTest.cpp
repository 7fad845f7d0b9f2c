// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ApplicationResources.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

void makePackage(const QString& folder)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile marker(folder + u'/' + QLatin1String(ApplicationResources::markerFile));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
}

// The package is found from every place an executable lives, and an area's
// build folder that happens to be called "resources" is never taken for it.
TEST(ApplicationResources, FindsThePackageFolderFromEachExecutableFolder)
{
    QTemporaryDir root;
    const QString build = root.filePath(QStringLiteral("build"));
    makePackage(build + QStringLiteral("/resources"));
    for (const char* area : {"src/resources", "tests/resources", "src/app", "tests/models", "bench"})
        ASSERT_TRUE(QDir().mkpath(build + u'/' + QLatin1String(area)));

    for (const char* executableFolder : {"src/app", "tests/models", "tests/resources", "bench"}) {
        SCOPED_TRACE(executableFolder);
        EXPECT_EQ(ApplicationResources::folderFor(build + u'/' + QLatin1String(executableFolder)),
                  build + QStringLiteral("/resources"));
    }

    const QString prefix = root.filePath(QStringLiteral("usr"));
    makePackage(prefix + QStringLiteral("/share/quillmarsh"));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/bin")));
    EXPECT_EQ(ApplicationResources::folderFor(prefix + QStringLiteral("/bin")), prefix + QStringLiteral("/share/quillmarsh"));

    EXPECT_EQ(ApplicationResources::folderFor(root.filePath(QStringLiteral("elsewhere/bin"))), QString());
}

} // namespace
} // namespace qm
