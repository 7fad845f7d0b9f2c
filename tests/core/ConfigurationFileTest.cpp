// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ConfigurationFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Feeds readConfigurationFile() files written to a temporary folder and checks that a valid one
// gives its object, while a missing, cut, non-object or oversized one gives an empty object.
// writeFile() returns the path it wrote, so a case fits in one nested call.
QString writeFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    // ASSERT macros return without a value, so they cannot be used in a function that returns a
    // QString.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

TEST(ConfigurationFile, GivesTheObjectOrNothingForAMissingDamagedOrOversizedFile)
{
    QTemporaryDir folder;
    const QByteArray pins = R"({"revision": "abc"})";
    EXPECT_EQ(readConfigurationFile(writeFile(folder, u"pins.json"_qs, pins), u"Pins"_qs).value(u"revision"_qs),
              u"abc"_qs);
    EXPECT_TRUE(readConfigurationFile(folder.filePath(u"missing.json"_qs), u"Pins"_qs).isEmpty());
    // Eight bytes end inside the key, at {"revisi, which is not valid JSON.
    EXPECT_TRUE(readConfigurationFile(writeFile(folder, u"cut.json"_qs, pins.left(8)), u"Pins"_qs).isEmpty());
    EXPECT_TRUE(readConfigurationFile(writeFile(folder, u"list.json"_qs, "[1]"), u"Pins"_qs).isEmpty());

    // Valid JSON, padded past the limit with spaces: refused unread.
    const QByteArray padded = pins + QByteArray(qsizetype(maximumConfigurationBytes) - pins.size() + 1, ' ');
    EXPECT_TRUE(readConfigurationFile(writeFile(folder, u"padded.json"_qs, padded), u"Pins"_qs).isEmpty());
    EXPECT_FALSE(readConfigurationFile(writeFile(folder, u"full.json"_qs, padded.chopped(1)), u"Pins"_qs).isEmpty())
        << "a file of exactly the limit is read";
}

} // namespace
} // namespace qm
