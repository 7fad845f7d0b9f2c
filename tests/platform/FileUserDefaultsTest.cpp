#include "platform/FileUserDefaults.h"

#include "base/Json.h"
#include "support/TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace qm;

namespace {

QString storePath()
{
    return test::TemporaryHome::current().path() + QStringLiteral("/prefs/defaults.json");
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

TEST(FileUserDefaultsTest, ValuesSurviveANewStoreOnTheSameFile)
{
    {
        FileUserDefaults defaults(storePath());
        defaults.setString(QStringLiteral("ui.language"), QStringLiteral("ru"));
        defaults.setInteger(QStringLiteral("bytes"), 9'007'199'254'740'993LL);
        defaults.setBoolean(QStringLiteral("onboarding.done"), true);
        defaults.setNumber(QStringLiteral("speed"), 1.25);
        defaults.setValue(QStringLiteral("list"), QJsonArray{QStringLiteral("a"), QStringLiteral("b")});
        defaults.setValue(QStringLiteral("map"), QJsonObject{{QStringLiteral("x"), 1}});
        defaults.setString(QStringLiteral("gone"), QStringLiteral("soon"));
        defaults.remove(QStringLiteral("gone"));
    }
    FileUserDefaults reopened(storePath());
    EXPECT_EQ(reopened.string(QStringLiteral("ui.language")), QStringLiteral("ru"));
    EXPECT_EQ(reopened.integer(QStringLiteral("bytes")), 9'007'199'254'740'993LL);
    EXPECT_EQ(reopened.boolean(QStringLiteral("onboarding.done")), true);
    EXPECT_EQ(reopened.number(QStringLiteral("speed")), 1.25);
    EXPECT_EQ(reopened.stringList(QStringLiteral("list")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(reopened.dictionary(QStringLiteral("map")), (QJsonObject{{QStringLiteral("x"), 1}}));
    EXPECT_FALSE(reopened.contains(QStringLiteral("gone")));
}

TEST(FileUserDefaultsTest, FileIsPrivateSortedJsonWithoutLeftovers)
{
    FileUserDefaults defaults(storePath());
    defaults.setString(QStringLiteral("zeta"), QStringLiteral("z"));
    defaults.setString(QStringLiteral("alpha"), QStringLiteral("a"));
    ASSERT_TRUE(defaults.flush());

    const QByteArray content = readAll(storePath());
    EXPECT_LT(content.indexOf("\"alpha\""), content.indexOf("\"zeta\""));
    EXPECT_EQ(json::parseObject(content).value(QStringLiteral("zeta")).toString(), QStringLiteral("z"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(storePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Only the store itself is left in its folder: no temporary files.
    EXPECT_EQ(QDir(QFileInfo(storePath()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("defaults.json")});
}

TEST(FileUserDefaultsTest, DamagedFileStartsEmptyAndIsKeptAside)
{
    struct Case {
        const char* label;
        QByteArray content;
    };
    const std::vector<Case> cases = {
        {"truncated", "{\"ui.language\": \"ru\", \"onb"},
        {"not an object", "[1, 2, 3]"},
        {"binary", QByteArray("\x00\xff\xfe garbage", 12)},
    };
    for (const Case& c : cases) {
        QFile::remove(storePath() + QStringLiteral(".corrupt"));
        writeFile(storePath(), c.content);

        FileUserDefaults defaults(storePath());
        EXPECT_TRUE(defaults.keys().isEmpty()) << c.label;
        // Nothing is overwritten before the first change.
        EXPECT_EQ(readAll(storePath()), c.content) << c.label;
        EXPECT_EQ(readAll(storePath() + QStringLiteral(".corrupt")), c.content) << c.label;

        defaults.setString(QStringLiteral("ui.language"), QStringLiteral("es"));
        ASSERT_TRUE(defaults.flush());
        EXPECT_EQ(FileUserDefaults(storePath()).string(QStringLiteral("ui.language")), QStringLiteral("es")) << c.label;
        EXPECT_EQ(readAll(storePath() + QStringLiteral(".corrupt")), c.content) << c.label;
    }
}

TEST(FileUserDefaultsTest, MissingFileStartsEmptyAndCreatesItsFolder)
{
    FileUserDefaults defaults(storePath());
    EXPECT_TRUE(defaults.keys().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(storePath()));
    EXPECT_FALSE(QFileInfo::exists(storePath() + QStringLiteral(".corrupt")));
    defaults.setBoolean(QStringLiteral("x"), true);
    ASSERT_TRUE(defaults.flush());
    EXPECT_TRUE(QFileInfo::exists(storePath()));
}

TEST(FileUserDefaultsTest, UnwritableFileKeepsValuesInMemory)
{
    // A symbolic link at the store's place is refused rather than followed.
    const QString elsewhere = test::TemporaryHome::current().path() + QStringLiteral("/elsewhere.json");
    writeFile(elsewhere, "{}");
    QDir().mkpath(QFileInfo(storePath()).absolutePath());
    ASSERT_TRUE(QFile::link(elsewhere, storePath()));

    FileUserDefaults defaults(storePath());
    defaults.setString(QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_TRUE(defaults.flush());
    EXPECT_EQ(defaults.string(QStringLiteral("k")), QStringLiteral("v"));
    EXPECT_EQ(readAll(elsewhere), "{}");
}

TEST(FileUserDefaultsTest, ConcurrentWritersLeaveEveryValueOnDisk)
{
    constexpr int writers = 4;
    constexpr int perWriter = 25;
    {
        FileUserDefaults defaults(storePath());
        std::vector<std::jthread> threads;
        for (int w = 0; w < writers; ++w) {
            threads.emplace_back([&defaults, w] {
                for (int i = 0; i < perWriter; ++i)
                    defaults.setInteger(QStringLiteral("w%1.%2").arg(w).arg(i), qint64(w) * 1000 + i);
            });
        }
    }
    FileUserDefaults reopened(storePath());
    ASSERT_EQ(reopened.keys().size(), writers * perWriter);
    for (int w = 0; w < writers; ++w) {
        for (int i = 0; i < perWriter; ++i)
            EXPECT_EQ(reopened.integer(QStringLiteral("w%1.%2").arg(w).arg(i)), qint64(w) * 1000 + i);
    }
}

TEST(FileUserDefaultsTest, StandardStoreLivesInTheConfigurationFolder)
{
    EXPECT_EQ(UserDefaults::standardFilePath(),
              test::TemporaryHome::current().path() + QStringLiteral("/.config/Quillmarsh/defaults.json"));
    UserDefaults::standard().setString(QStringLiteral("ui.language"), QStringLiteral("es"));
    ASSERT_TRUE(UserDefaults::standard().flush());
    EXPECT_EQ(FileUserDefaults(UserDefaults::standardFilePath()).string(QStringLiteral("ui.language")),
              QStringLiteral("es"));
}
