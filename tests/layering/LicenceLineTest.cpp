// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestPaths.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

const QByteArray licenceTag = "SPDX-License-Identifier: GPL-3.0-or-later";

// Whether the file names its licence in its first two lines (the second when
// the first is a "#!" line).
bool startsWithLicenceLine(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray first = file.readLine();
    return first.contains(licenceTag) || (first.startsWith("#!") && file.readLine().contains(licenceTag));
}

bool isSourceFile(const QFileInfo& info)
{
    static const QStringList suffixes{QStringLiteral("h"), QStringLiteral("cpp"), QStringLiteral("qml"),
                                      QStringLiteral("inc"), QStringLiteral("cmake")};
    return suffixes.contains(info.suffix()) || info.fileName() == QStringLiteral("CMakeLists.txt");
}

// Every source file of the application, its tests, benchmarks, fuzz targets and build
// carries the licence line; a file added without it is named here.
TEST(LicenceLine, EverySourceFileNamesItsLicence)
{
    const QString root = sourceDirectory();
    QStringList missing;
    for (const char* folder : {"src", "tests", "bench", "cmake", "fuzz"}) {
        QDirIterator it(root + QLatin1Char('/') + QLatin1String(folder), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            if (isSourceFile(info) && !startsWithLicenceLine(info.filePath()))
                missing << info.filePath().mid(root.size() + 1);
        }
    }
    if (!startsWithLicenceLine(root + QStringLiteral("/CMakeLists.txt")))
        missing << QStringLiteral("CMakeLists.txt");
    EXPECT_TRUE(missing.isEmpty()) << "no licence line in: " << missing.join(QStringLiteral(", ")).toStdString();
}

} // namespace
} // namespace qm::test
