// SPDX-License-Identifier: GPL-3.0-or-later
// The file tools reached through the agent loop and the application's tool
// table: a scripted model asks to save a Word file, the card shows what will
// be written, and the user's answer decides whether anything is.
#include "assistant/AgentHarness.h"

#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

// Drives whole agent turns with scripted model replies and a fake host, then checks the three
// traces a save leaves: the proposal card, the file on disk and the action log. The fixture
// prepares the user's message, the dependencies and two replies, a tool call and a closing answer.
// A test changes the host's answer or the replies first, since runTurn plays the turn to its end
// in one call. Saved files and the log land under the process's home folder, where report() and
// loggedLines() look for them.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace qm {
namespace {

using test::FakeAgentHost;

class FileToolsAgentTest : public ::testing::Test {
protected:
    FileToolsAgentTest()
    {
        // The tests compare English wording such as "Target: " and "Size: ", so the interface
        // language is fixed before any turn runs.
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
        request.conversation.id = QUuid::createUuid();
        test::askInChat(host, request, u"Save a report for me."_qs);
        deps.generate = engine.generate();
        deps.autonomyRaw = [] { return u"plan"_qs; };
        deps.builtinModelRaw = [] { return u"gemma4-e2b-4bit"_qs; };
        deps.showModelNames = [] { return false; };
        deps.inventoryBlock = [](bool, const TranscriptionControl*) { return QString(); };
        deps.actionLog = &log;
        // The doubled backslashes leave \n as an escape inside the JSON, so the decoded content
        // has real line breaks. The second reply is plain text without a tool call, so it ends the
        // turn and becomes the result's text.
        engine.replies = {u"{\"tool\":\"write_file\",\"args\":{\"path\":\"~/Desktop/Quillmarsh/report.docx\","
                          u"\"content\":\"# Report\\n\\nAll is well.\",\"format\":\"docx\"}}"_qs,
                          u"Saved your report."_qs};
    }

    // Starts from the platform's Desktop location while the scripted call says ~/Desktop, so both
    // name one file only where the Desktop lies directly in the home folder.
    QString report() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) + u"/Quillmarsh/report.docx"_qs;
    }
    // A log that cannot be opened gives an empty list, which the size checks then report. Skipping
    // empty parts drops the piece after a closing line break, so one record counts as one line.
    QStringList loggedLines() const
    {
        QFile file(logFolder + u"/actions.jsonl"_qs);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    FakeAgentHost host;
    test::ScriptedGenerations engine;
    // Must stay above the log, which is built from it: members are initialized in the order they
    // are declared.
    QString logFolder = QDir::home().filePath(u"actions"_qs);
    AssistantActionLog log{logFolder};
    AssistantAgent::Dependencies deps;
    AssistantAgent::Request request;
};

TEST_F(FileToolsAgentTest, AnApprovedSaveWritesTheWordFileAndLogsTheUsersYes)
{
    const test::TurnOutcome outcome = test::runTurn(host, deps, request);
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(outcome.result->text, u"Saved your report."_qs);
    // An ASSERT, because the lines below index the first proposal and must not run on an empty
    // list.
    ASSERT_EQ(host.proposals.size(), 1u);
    EXPECT_TRUE(host.proposals[0].detail.contains(u"Target: "_qs + QDir::homePath() + u"/Desktop/Quillmarsh/report.docx"_qs))
        << host.proposals[0].detail.toStdString();
    // Counts the decoded content: "# Report" is 8 characters, the two line breaks 2 and "All is
    // well." 12, together 22.
    EXPECT_TRUE(host.proposals[0].detail.contains(u"Size: 22 characters"_qs)) << host.proposals[0].detail.toStdString();

    QFile file(report());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A Word file is a ZIP package, and these four bytes are the signature of a ZIP's first entry.
    EXPECT_TRUE(file.readAll().startsWith("PK\x03\x04"));
    ASSERT_EQ(host.toolMessages().size(), 1u);
    EXPECT_EQ(host.toolMessages()[0].text, u"Quillmarsh completed “Save file”."_qs);
    const QStringList lines = loggedLines();
    ASSERT_EQ(lines.size(), 1);
    // Matches raw text, so it relies on the log holding compact JSON with no space after the
    // colon.
    EXPECT_TRUE(lines[0].contains(u"\"approvedBy\":\"user\""_qs)) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(u"\"tool\":\"write_file\""_qs)) << lines[0].toStdString();
}

TEST_F(FileToolsAgentTest, ADeclinedSaveWritesNothingAndLogsTheRefusal)
{
    host.answer = FakeAgentHost::Answer::refuse;
    // A refusal does not break the turn, which still has to end with a result.
    ASSERT_TRUE(test::runTurn(host, deps, request).result);
    EXPECT_FALSE(QFile::exists(report()));
    // The target folder must be missing too: a declined save may not even prepare the path. This
    // needs a Desktop where no earlier save has made that folder.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(report()).path()));
    const QStringList lines = loggedLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(u"\"outcome\":\"denied\""_qs)) << lines[0].toStdString();
}

// The card names the file that is really written, worked out as the tool
// works it out: a bare name goes to the default folder with the format's
// extension added, and a relative path lies in the home folder (not in the
// folder the application happened to start in).
TEST_F(FileToolsAgentTest, TheCardNamesThePlaceTheSaveReallyWrites)
{
    // The second row already carries its extension and must not get another. The third shows that
    // ~ is expanded and that a missing extension is added outside the default folder as well.
    const struct {
        const char16_t* path;
        const char16_t* format;
        QString written;
    } cases[] = {
        {u"report", u"md", QFileInfo(report()).path() + u"/report.md"_qs},
        {u"notes/plan.txt", u"txt", QDir::homePath() + u"/notes/plan.txt"_qs},
        {u"~/Documents/summary", u"docx", QDir::homePath() + u"/Documents/summary.docx"_qs},
    };
    const QString startedIn = QDir::currentPath();
    // From the root folder, a relative path resolved against the working folder would become
    // /notes/plan.txt and miss the expected place.
    QDir::setCurrent(QDir::rootPath());
    for (const auto& c : cases) {
        // The host serves all the cases, so without clearing, the second turn would find two
        // proposals and index 0 would still be the first case's card.
        host.proposals.clear();
        engine.replies = {u"{\"tool\":\"write_file\",\"args\":{\"path\":\""_qs + QString::fromUtf16(c.path)
                              + u"\",\"content\":\"All is well.\",\"format\":\""_qs + QString::fromUtf16(c.format)
                              + u"\"}}"_qs,
                          u"Saved."_qs};
        ASSERT_TRUE(test::runTurn(host, deps, request).result) << c.written.toStdString();
        ASSERT_EQ(host.proposals.size(), 1u) << c.written.toStdString();
        // The line break after the path makes the match end there, so a card naming report.md.md
        // would fail.
        EXPECT_TRUE(host.proposals[0].detail.contains(u"Target: "_qs + c.written + u'\n'))
            << host.proposals[0].detail.toStdString();
        EXPECT_TRUE(QFile::exists(c.written)) << c.written.toStdString();
    }
    QDir::setCurrent(startedIn);
}

} // namespace
} // namespace qm
