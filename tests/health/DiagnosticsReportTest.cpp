// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/DiagnosticsReport.h"

#include "base/Json.h"
#include "core/settings/SettingsKeys.h"
#include "platform/FileManager.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/http/HttpClient.h"
#include "support/https/HttpsTestServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace qm {
namespace {

using test::HttpsTestServer;

class RecordingFileManager final : public FileManager {
public:
    void revealFile(const QString& path) override { revealed.append(path); }
    void revealFiles(const QStringList& paths) override { revealed.append(paths); }
    void openFolder(const QString&) override {}
    QStringList revealed;
};

class DiagnosticsReportTest : public ::testing::Test {
protected:
    DiagnosticsFacts facts() const
    {
        DiagnosticsFacts f;
        f.version = QStringLiteral("1.4.2");
        f.build = QStringLiteral("412");
        f.systemVersion = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
        f.appLanguage = QStringLiteral("system");
        f.setupPhase = QStringLiteral("idle");
        f.ttsEngine = QStringLiteral("system");
        f.logFile = QDir(root.path()).filePath(QStringLiteral("quillmarsh.log"));
        f.homeFolder = QStringLiteral("/home/ana");
        return f;
    }
    void writeLog(const QByteArray& text) const
    {
        QFile file(QDir(root.path()).filePath(QStringLiteral("quillmarsh.log")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QTemporaryDir root;
    const QDateTime now{QDate(2026, 3, 1), QTime(9, 15), Qt::UTC};
};

TEST_F(DiagnosticsReportTest, TheSectionsComeInOrderAndMissingValuesShowAsQuestionMarks)
{
    DiagnosticsFacts f = facts();
    f.version.clear();
    f.plan = DiagnosticsFacts::Plan{QStringLiteral("Whisper Turbo"), QStringLiteral("Gemma"), std::nullopt,
                                    {QStringLiteral("textToSpeech"), QStringLiteral("languageModel")}};
    f.setupPhase = QStringLiteral("failed — Disk full");
    const QStringList lines = DiagnosticsReport::build(f, std::nullopt, now).split(QLatin1Char('\n'));
    EXPECT_EQ(lines[0], u"Quillmarsh ? (412)");
    EXPECT_EQ(lines[1], u"generated: 2026-03-01T09:15:00Z");
    EXPECT_EQ(lines[2], QString()); // no context: the empty line that opens "Computer"
    QStringList titles;
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("== ")))
            titles.append(line.mid(3));
    }
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Computer"), QStringLiteral("Setup"), QStringLiteral("Engines"),
                                   QStringLiteral("Network"), QStringLiteral("What happened here"),
                                   QStringLiteral("Recent log")}));
    EXPECT_TRUE(lines.contains(u"chip: ? · ?"));
    EXPECT_TRUE(lines.contains(u"memory: 0 bytes"));
    EXPECT_TRUE(lines.contains(u"system: Debian GNU/Linux 12 (bookworm)"));
    EXPECT_FALSE(lines.join(u'\n').contains(u"macOS"));
    EXPECT_TRUE(lines.contains(u"phase: failed — Disk full"));
    EXPECT_TRUE(lines.contains(u"planned voice: —"));
    EXPECT_TRUE(lines.contains(u"declined: languageModel, textToSpeech"));
    EXPECT_TRUE(lines.contains(u"speech ready: false"));
    EXPECT_TRUE(lines.contains(u"voice engine: not installed"));
    EXPECT_TRUE(lines.contains(u"(nothing recorded)"));
    EXPECT_EQ(lines.last(), u"(no log file)");
    const qsizetype network = lines.indexOf(u"== Network");
    EXPECT_EQ(lines[network + 1],
              u"not checked — run the explicit connection check to contact model and update hosts");
    EXPECT_EQ(lines[network + 2], QString());

    f.context = QStringLiteral("settings");
    f.hardware = DiagnosticsFacts::Hardware{QStringLiteral("AMD Ryzen"), QStringLiteral("x86_64"), 17179869184ULL, 0};
    const QStringList withContext = DiagnosticsReport::build(f, QStringList{QStringLiteral("a"), QStringLiteral("b")}, now)
                                        .split(QLatin1Char('\n'));
    EXPECT_EQ(withContext[2], u"context: settings");
    EXPECT_TRUE(withContext.contains(u"memory: 17.18 GB"));
    EXPECT_EQ(withContext[withContext.indexOf(u"== Network") + 2], u"b");
}

TEST_F(DiagnosticsReportTest, TheLogTailIsRedacted)
{
    writeLog("first /home/ana/a and /home/ana/b\n\n\nwrote to ana.k@mail.example.org and bob@host\n\nthird\n");
    EXPECT_EQ(DiagnosticsReport::recentLogLines(facts().logFile, QStringLiteral("/home/ana"), 160),
              (QStringList{QStringLiteral("first ~/a and ~/b"), QStringLiteral("wrote to <e-mail> and <e-mail>"),
                           QStringLiteral("third")}));
    EXPECT_EQ(DiagnosticsReport::recentLogLines(facts().logFile, QStringLiteral("/home/ana"), 1),
              QStringList{QStringLiteral("third")});
}

TEST_F(DiagnosticsReportTest, EveryAnswerCountsAsReachedAndAFailureSaysWhy)
{
    HttpsTestServer server;
    server.expect("HEAD", "/models", HttpsTestServer::respond(405));
    const HttpClient client(HttpClient::Configuration{.trustedCertificatesPem = server.certificatePem()});
    const QStringList lines = DiagnosticsReport::checkNetwork(
        {{QStringLiteral("model host"), server.url(QStringLiteral("/models"))},
         {QStringLiteral("nowhere"), QUrl()},
         {QStringLiteral("Quillmarsh site"), QUrl(QStringLiteral("https://127.0.0.1:1/appcast.xml"))}},
        client);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("model host: HTTP 405 in "))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" ms")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Quillmarsh site: unreachable — "))) << lines[1].toStdString();
}

TEST_F(DiagnosticsReportTest, OnlyAnHttpsUploadAddressIsUsed)
{
    HttpsTestServer server;
    const HttpClient client(HttpClient::Configuration{.trustedCertificatesPem = server.certificatePem()});
    InMemoryUserDefaults defaults;
    const QString https = server.url(QStringLiteral("/diagnostics")).toString();
    const struct {
        QString setting;
        bool accepted;
    } cases[] = {{QString(), false},
                 {QStringLiteral("   "), false},
                 {QString(https).replace(QStringLiteral("https:"), QStringLiteral("http:")), false},
                 {QString(https).replace(QStringLiteral("https:"), QStringLiteral("HTTPS:")), false},
                 {QStringLiteral("127.0.0.1/diagnostics"), false},
                 {QStringLiteral("  ") + https + QStringLiteral("\n"), true}};
    for (const auto& c : cases) {
        SettingsKeys::diagnosticsUploadURL.write(defaults, c.setting);
        EXPECT_EQ(DiagnosticsReport::uploadURL(defaults).has_value(), c.accepted) << c.setting.toStdString();
        if (!c.accepted)
            EXPECT_FALSE(DiagnosticsReport::upload(QStringLiteral("report"), defaults, {}, {}, client));
    }
    EXPECT_TRUE(server.requests().empty());

    std::string body;
    server.expect("POST", "/diagnostics", [&](const httplib::Request& request, httplib::Response& response) {
        body = request.body;
        response.status = 204;
    });
    EXPECT_TRUE(DiagnosticsReport::upload(QStringLiteral("the report"), defaults, QStringLiteral("1.4.2"),
                                          QStringLiteral("412"), client));
    const QJsonObject sent = json::parseObject(QByteArray::fromStdString(body));
    EXPECT_EQ(sent.value(QStringLiteral("action")).toString(), u"diagnostic");
    EXPECT_EQ(sent.value(QStringLiteral("product")).toString(), u"quillmarsh");
    EXPECT_EQ(sent.value(QStringLiteral("report")).toString(), u"the report");
    EXPECT_EQ(sent.size(), 5);
    server.expect("POST", "/diagnostics", HttpsTestServer::respond(500));
    EXPECT_FALSE(DiagnosticsReport::upload(QStringLiteral("the report"), defaults, {}, {}, client));
}

TEST_F(DiagnosticsReportTest, SavingWritesToTheDesktopMadeWhenMissingAndReveals)
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    QDir(desktop).removeRecursively();
    RecordingFileManager files;
    const std::optional<QString> saved = DiagnosticsReport::saveToDesktop(QStringLiteral("text"), files, now);
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, QDir(desktop).filePath(QStringLiteral("Quillmarsh-report-2026-03-01T09-15-00Z.txt")));
    EXPECT_EQ(files.revealed, QStringList{*saved});
    ASSERT_TRUE(DiagnosticsReport::saveToDesktop(QStringLiteral("second"), files, now));
    QFile file(*saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("second"));
}

} // namespace
} // namespace qm
