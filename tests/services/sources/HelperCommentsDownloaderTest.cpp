// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/sources/HelperCommentsDownloader.h"

#include "base/CancellationError.h"
#include "core/AppFolders.h"
#include "platform/process/ChildProcessHandle.h"
#include "services/sources/CommentsDocument.h"
#include "support/ChildScripts.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "services/media/DownloadError.h"

#include <gtest/gtest.h>

#include <csignal>

namespace qm {
namespace {

using namespace std::chrono_literals;

QByteArray fixture(const QString& name)
{
    QFile file(test::sourceDirectory() + QStringLiteral("/tests/fixtures/comments/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

const QUrl videoLink(QStringLiteral("https://example.org/watch?v=vid1"));

QJsonObject infoWith(int comments, std::optional<int> total)
{
    QJsonArray list;
    for (int i = 0; i < comments; ++i)
        list.append(QJsonObject{{QStringLiteral("id"), QString::number(i)}, {QStringLiteral("text"), QStringLiteral("x")}});
    QJsonObject info{{QStringLiteral("comments"), list}};
    if (total)
        info.insert(QStringLiteral("comment_count"), *total);
    return info;
}

QString countLineOf(const QString& document)
{
    return document.split(u'\n').value(2);
}

QStringList scratchFolders()
{
    return QDir(appTemporaryFolder()).entryList({QStringLiteral("ostrel-comments-*")}, QDir::Dirs);
}

// A helper that logs its arguments one a line, then acts as `action` says;
// `$out` is the path after "-o".
class CommentsHelper {
public:
    explicit CommentsHelper(const QByteArray& action)
    {
        const QByteArray body = "#!/bin/sh\n"
                                "out=''; prev=''\n"
                                "for a in \"$@\"; do [ \"$prev\" = '-o' ] && out=\"$a\"; prev=\"$a\"; "
                                "printf '%s\\n' \"$a\" >> '"
                                + m_scripts.path(QStringLiteral("args")).toUtf8() + "'; done\n" + action + "\n";
        m_path = m_scripts.write(QStringLiteral("helper"), body);
    }
    const QString& path() const { return m_path; }
    QStringList arguments() const
    {
        QFile file(m_scripts.path(QStringLiteral("args")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    QString scratch(const QString& name) const { return m_scripts.path(name); }
    HelperCommentsDownloader downloader(std::chrono::milliseconds limit = 20s) const
    {
        return HelperCommentsDownloader([path = m_path](std::stop_token) { return path; }, limit);
    }

private:
    test::ChildScripts m_scripts;
    QString m_path;
};

TEST(CommentsDocumentTest, RendersTheFixtureToTheGoldenDocument)
{
    qputenv("TZ", "UTC");
    const std::optional<QJsonObject> info = CommentsDocument::parseInfo(fixture(QStringLiteral("c.info.json")));
    ASSERT_TRUE(info);
    const auto result = CommentsDocument::render(*info, videoLink, QStringLiteral("A video"), 100);
    EXPECT_EQ(result.text, QString::fromUtf8(fixture(QStringLiteral("c.expected.txt"))));
    EXPECT_EQ(result.count, 7);
    EXPECT_EQ(result.totalOnSite, 4530);
}

TEST(CommentsDocumentTest, CountLineNamesTheSiteTotalOnlyWhenMoreWereLeft)
{
    const struct {
        int fetched;
        std::optional<int> total;
        qint64 cap;
        const char* line;
    } cases[] = {
        {120, 120, 1000, "Fetched 120 (sorted by top)"},
        {120, std::nullopt, 1000, "Fetched 120 (sorted by top)"},
        {100, 4530, 100, "Fetched 100 of ~4530 (sorted by top; cap 100)"},
        {3, 4530, 0, "Fetched 3 of ~4530 (sorted by top; cap none)"},
        {3, 4530, -5, "Fetched 3 of ~4530 (sorted by top; cap none)"},
    };
    for (const auto& c : cases) {
        const auto result = CommentsDocument::render(infoWith(c.fetched, c.total), videoLink, QStringLiteral("T"), c.cap);
        EXPECT_EQ(countLineOf(result.text), QString::fromUtf8(c.line)) << c.line;
        EXPECT_EQ(result.count, c.fetched);
    }
}

TEST(CommentsDocumentTest, NoCommentsAndNoObjectAreTheirOwnFailures)
{
    const QString none =
        QStringLiteral("No comments available (video has none, or this site doesn't support comment download).");
    for (const QJsonObject& info : {QJsonObject{}, QJsonObject{{QStringLiteral("comments"), QJsonArray{}}},
                                    QJsonObject{{QStringLiteral("comments"), QStringLiteral("many")}},
                                    QJsonObject{{QStringLiteral("comments"), QJsonArray{1, QStringLiteral("x")}}}}) {
        try {
            CommentsDocument::render(info, videoLink, QStringLiteral("T"), 10);
            ADD_FAILURE() << "rendered " << QJsonDocument(info).toJson().toStdString();
        } catch (const CommentsDownloader::CommentsError& error) {
            EXPECT_EQ(QString::fromUtf8(error.what()), none);
        }
    }
    for (const char* bytes : {"", "not json", "[1,2]", "\"text\"", "{\"comments\": [", "null"})
        EXPECT_FALSE(CommentsDocument::parseInfo(bytes)) << bytes;
}

TEST(HelperCommentsDownloaderTest, RunsTheHelperForCommentsOnlyWithTheLinkAfterTheOptions)
{
    const QString fixturePath = test::sourceDirectory() + QStringLiteral("/tests/fixtures/comments/c.info.json");
    CommentsHelper helper("cp '" + fixturePath.toUtf8() + "' \"$out.info.json\"");
    qputenv("TZ", "UTC");
    int started = 0;
    const auto result = helper.downloader().fetch(videoLink, QStringLiteral("A video"), 100,
                                                  [&](const std::shared_ptr<ChildProcessHandle>&) { ++started; });
    EXPECT_EQ(result.text, QString::fromUtf8(fixture(QStringLiteral("c.expected.txt"))));
    // The runner hands the child over only while it still runs; this one may be done first.
    EXPECT_LE(started, 1);
    QStringList arguments = helper.arguments();
    ASSERT_EQ(arguments.size(), 13);
    // A public link's run goes through the application's network guard first.
    EXPECT_EQ(arguments.takeFirst(), QStringLiteral("--proxy"));
    EXPECT_EQ(QUrl(arguments.takeFirst()).host(), QStringLiteral("127.0.0.1"));
    const QString output = arguments.at(8);
    EXPECT_TRUE(output.endsWith(QStringLiteral("/c"))) << output.toStdString();
    EXPECT_TRUE(QFileInfo(output).path().contains(QStringLiteral("ostrel-comments-")));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(output).path())) << "the scratch folder is removed";
    arguments[8] = QStringLiteral("<out>");
    EXPECT_EQ(arguments, (QStringList{"--skip-download", "--no-playlist", "--write-info-json", "--write-comments",
                                      "--no-warnings", "--extractor-args",
                                      "youtube:max_comments=100,all,all,50;comment_sort=top", "-o", "<out>", "--",
                                      "https://example.org/watch?v=vid1"}));

    // No cap asks for all comments; a link that looks like an option is never passed.
    EXPECT_EQ(HelperCommentsDownloader::arguments(videoLink, 0, QStringLiteral("o")).at(6),
              QStringLiteral("youtube:max_comments=all,all,all,50;comment_sort=top"));
    EXPECT_THROW(HelperCommentsDownloader::arguments(QUrl(QStringLiteral("--exec=x")), 5, "o"),
                 MediaDownloader::DownloadError);
}

TEST(HelperCommentsDownloaderTest, HelperFailuresGiveTheirMessagesAndLeaveNoFolder)
{
    const QString prefix = QStringLiteral("yt-dlp returned no metadata for comments. ");
    const struct {
        const char* name;
        QByteArray action;
        QString message;
    } cases[] = {
        {"no info file", "printf 'one\\n\\ntwo\\nERROR: Unsupported URL\\n\\n' >&2; exit 1",
         prefix + QStringLiteral("two ERROR: Unsupported URL")},
        {"not json", "echo '{broken' > \"$out.info.json\"", prefix},
        {"no comments", "echo '{\"comments\": []}' > \"$out.info.json\"",
         QStringLiteral("No comments available (video has none, or this site doesn't support comment download).")},
    };
    const QStringList before = scratchFolders();
    for (const auto& c : cases) {
        CommentsHelper helper(c.action);
        try {
            helper.downloader().fetch(videoLink, QStringLiteral("T"), 10, {});
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const CommentsDownloader::CommentsError& error) {
            EXPECT_EQ(QString::fromUtf8(error.what()), c.message) << c.name;
        }
    }
    EXPECT_EQ(scratchFolders(), before);

    // A helper that cannot be had, or cannot be started.
    HelperCommentsDownloader missing([](std::stop_token) -> QString { throw std::runtime_error("pin mismatch"); });
    try {
        missing.fetch(videoLink, QStringLiteral("T"), 10, {});
        ADD_FAILURE() << "no failure without a helper";
    } catch (const CommentsDownloader::CommentsError& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  QStringLiteral("Quillmarsh's managed URL helper is unavailable or could not be verified."));
    }
    HelperCommentsDownloader absent([](std::stop_token) { return QStringLiteral("/nonexistent/yt-dlp"); });
    try {
        absent.fetch(videoLink, QStringLiteral("T"), 10, {});
        ADD_FAILURE() << "no failure for a helper that cannot start";
    } catch (const CommentsDownloader::CommentsError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(QStringLiteral("Could not start yt-dlp: ")))
            << error.what();
    }
    EXPECT_EQ(scratchFolders(), before);
}

TEST(HelperCommentsDownloaderTest, AHangingHelperIsKilledAtTheLimitAndItsFolderRemoved)
{
    QTemporaryDir pidFolder;
    const QString pidFile = pidFolder.filePath(QStringLiteral("pid"));
    CommentsHelper helper("echo $$ > '" + pidFile.toUtf8() + "'; trap '' TERM; "
                          "echo '{\"comments\": [{\"text\": \"partial\"}]}' > \"$out.info.json\"; "
                          "while :; do sleep 1; done");
    const QStringList before = scratchFolders();
    const auto started = std::chrono::steady_clock::now();
    try {
        helper.downloader(1s).fetch(videoLink, QStringLiteral("T"), 10, {});
        ADD_FAILURE() << "a hanging helper gave comments";
    } catch (const CommentsDownloader::CommentsError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(QStringLiteral("yt-dlp returned no metadata for comments. ")))
            << error.what();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, 15s);
    EXPECT_EQ(scratchFolders(), before);
    // The helper ignored the terminate request; the forced kill ended it (on a
    // slow machine the limit may come before it has even said who it is).
    QFile pid(pidFile);
    if (pid.open(QIODevice::ReadOnly)) {
        const QByteArray number = pid.readAll().trimmed();
        if (!number.isEmpty())
            EXPECT_NE(::kill(static_cast<pid_t>(number.toLongLong()), 0), 0);
    }
}

TEST(HelperCommentsDownloaderTest, AStopEndsTheFetchAsACancellation)
{
    CommentsHelper helper("exec sleep 30");
    std::stop_source stop;
    const QStringList before = scratchFolders();
    // The stop comes once the helper runs.
    EXPECT_THROW(helper.downloader().fetch(videoLink, QStringLiteral("T"), 10,
                                           [&stop](const std::shared_ptr<ChildProcessHandle>&) { stop.request_stop(); },
                                           stop.get_token()),
                 CancellationError);
    EXPECT_EQ(scratchFolders(), before);
}

} // namespace
} // namespace qm
