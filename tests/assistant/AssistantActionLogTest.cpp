// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/agent/AgentApprovalContinuation.h"
#include "assistant/agent/AgentApprovalTexts.h"
#include "assistant/agent/AssistantActionLog.h"
#include "base/CancellationError.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qm {
namespace {

// Checks the action log against real files in a temporary folder, then the wording shown for an
// approval, then the wait for its decision. The log tests append records or write JSON lines built
// from one fixed record, and look at both what reached the file and what recent() returns. Since
// the record's values are fixed, one that is read back can be compared with a newly built one.
// Files lie in a subfolder named after the running test, so two tests that write files need
// different names.
AssistantActionRecord recordAt(int step, const QString& tool = u"list_folder"_qs)
{
    AssistantActionRecord record;
    record.at = QDateTime::fromString(u"2026-01-02T03:04:05Z"_qs, Qt::ISODate).toUTC();
    record.conversationID = QUuid::fromString(u"6F1C1F0E-8A7B-4C2D-9E3F-0A1B2C3D4E5F"_qs);
    record.step = step;
    record.tool = tool;
    record.risk = u"localRead"_qs;
    record.approvedBy = u"auto(localRead)"_qs;
    record.summary = u"done"_qs;
    record.durationMs = 12;
    return record;
}

// A folder of this test's own, also when the tests share one process.
QString tempRoot()
{
    static QTemporaryDir root;
    // GoogleTest has no current test outside a running one, so this may be called only from within
    // a test.
    return root.path() + u"/"_qs + QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
}

mode_t modeOf(const QString& path)
{
    // Zeroed first, so a path that cannot be read gives mode 0, which matches neither mode
    // expected below.
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 0777;
}

TEST(AssistantActionLog, CreatesPrivateFilesAndLoadsTheNewest200)
{
    const QString folder = QDir(tempRoot()).filePath(u"a/b/assistant/v1"_qs);
    {
        AssistantActionLog log(folder);
        EXPECT_EQ(modeOf(folder), 0700u);
        // Opening the log makes the folder and its parents, but the file appears only with the
        // first append.
        EXPECT_FALSE(QFile::exists(log.fileURL()));
        log.append(recordAt(1));
        EXPECT_EQ(modeOf(log.fileURL()), 0600u);
    }
    QFile file(QDir(folder).filePath(u"actions.jsonl"_qs));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The blank line after each record must not use up one of the 200 places: steps 51 to 250 are
    // exactly 200 records.
    for (int step = 1; step <= 250; ++step)
        file.write(QJsonDocument(recordAt(step).toJson()).toJson(QJsonDocument::Compact) + "\n\n");
    file.close();
    {
        AssistantActionLog plain(folder);
        ASSERT_EQ(plain.recent().size(), 200);
        EXPECT_EQ(plain.recent().front().step, 51);
        EXPECT_EQ(plain.recent().back().step, 250);
    }
    ASSERT_TRUE(file.open(QIODevice::Append));
    // Valid JSON, but without most of a record's fields, so it is dropped on loading. It still
    // takes a place, which leaves steps 52 to 250, or 199 records.
    file.write(R"({"at":"2026-01-02T03:04:05Z","step":251})");
    file.close();
    AssistantActionLog reloaded(folder);
    ASSERT_EQ(reloaded.recent().size(), 199); // the damaged last line is one of the 200 read
    EXPECT_EQ(reloaded.recent().front().step, 52);
    EXPECT_EQ(reloaded.recent().back().step, 250);
    EXPECT_EQ(reloaded.recent().back(), recordAt(250));
}

TEST(AssistantActionLog, KeepsTheShapeOfAnActionNotItsPayload)
{
    AssistantActionLog log(QDir(tempRoot()).filePath(u"log"_qs));
    AssistantActionRecord write = recordAt(1, u"write_file"_qs);
    const QString content(10000, u'c');
    // The path is short enough to be kept as it is, while 201 characters are already too many and
    // become a length and a hash.
    write.args = {{u"path"_qs, u"/home/me/report.md"_qs}, {u"content"_qs, content}, {u"format"_qs, QString(201, u'f')}};
    write.summary = QString(500, u's');
    log.append(write);
    AssistantActionRecord read = recordAt(2, u"read_file"_qs);
    read.summary = u"password=hunter2"_qs;
    log.append(read);
    // A failure keeps its summary, because the message tells what went wrong; the successful read
    // before it must not leave its summary in the file.
    AssistantActionRecord failed = recordAt(3, u"read_file"_qs);
    failed.outcome = AssistantActionRecord::Outcome::failed;
    failed.summary = u"ERROR: No such file"_qs;
    log.append(failed);

    QFile file(log.fileURL());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_FALSE(text.contains(u"ccccc"_qs));
    EXPECT_FALSE(text.contains(u"hunter2"_qs));
    EXPECT_TRUE(text.contains(u"(10000 characters, sha256 "_qs));
    EXPECT_TRUE(text.contains(u"(201 characters, sha256 "_qs));
    EXPECT_TRUE(text.contains(u"(500 characters, sha256 "_qs));
    EXPECT_TRUE(text.contains(u"/home/me/report.md"_qs));
    EXPECT_TRUE(text.contains(u"ERROR: No such file"_qs));
    EXPECT_EQ(text.count(u'\n'), 3);
    // Only the length is compared, which fixes the hash at 12 characters without naming them. It
    // also shows that the list in memory holds the shortened argument, not the content.
    EXPECT_EQ(log.recent().at(0).args.at(u"content"_qs).size(), QString(u"(10000 characters, sha256 123456789abc)"_qs).size());
}

TEST(AssistantActionLog, ARefusedFileOnlyLosesTheLineAndAFullOneRotates)
{
    const QString folder = QDir(tempRoot()).filePath(u"ro"_qs);
    AssistantActionLog log(folder);
    log.append(recordAt(1));
    // A read-only file makes the next append fail for an ordinary user. The record must still
    // reach the list in memory, hence two entries.
    QFile::setPermissions(log.fileURL(), QFile::ReadOwner);
    log.append(recordAt(2));
    EXPECT_EQ(log.recent().size(), 2);
    QFile::setPermissions(log.fileURL(), QFile::ReadOwner | QFile::WriteOwner);

    QFile file(log.fileURL());
    ASSERT_TRUE(file.open(QIODevice::Append));
    // The padding alone brings the file to the rotation size, so the next append moves it to
    // actions.1.jsonl.
    file.write(QByteArray(AssistantActionLog::rotationBytes, ' '));
    file.close();
    log.append(recordAt(3));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(u"actions.1.jsonl"_qs)));
    EXPECT_LT(QFileInfo(log.fileURL()).size(), 1000);
}

TEST(AgentApprovalTexts, TargetsShowEverythingTheCallAppliesTo)
{
    using namespace AgentApprovalTexts;
    struct Case {
        std::map<QString, QString> args;
        std::optional<QString> target;
    };
    const QString home = QDir::homePath();
    const QString query(250, u'q');
    const std::vector<Case> cases{
        {{}, std::nullopt},
        {{{u"path"_qs, u"~/.bashrc"_qs}}, home + u"/.bashrc"_qs},
        {{{u"paths"_qs, u"/a/1.txt,\n/b/2.txt, /c/../d/3.txt,/e/4.txt"_qs}},
         u"/a/1.txt\n/b/2.txt\n/d/3.txt\n/e/4.txt"_qs},
        {{{u"paths"_qs, u" ,\n, "_qs}}, u"Selected file"_qs},
        {{{u"url"_qs, u"https://example.com/x?leak=secret"_qs}}, u"https://example.com/x?leak=secret"_qs},
        {{{u"query"_qs, query}}, query},
        {{{u"path"_qs, u"  "_qs}, {u"query"_qs, u"q"_qs}}, std::nullopt},
        {{{u"url"_qs, u"https://x.org"_qs}, {u"path"_qs, u"/p"_qs}}, u"/p"_qs},
        {{{u"question"_qs, u"why?"_qs}}, u"why?"_qs},
    };
    for (const Case& c : cases)
        EXPECT_EQ(agentApprovalTarget(c.args), c.target);

    EXPECT_EQ(agentApprovalDetail(AssistantToolRisk::localWrite, home + u"/.bashrc"_qs, 12),
              u"This action can save or change a local file.\n\nTarget: "_qs + home + u"/.bashrc\nSize: 12 characters"_qs);
    EXPECT_EQ(agentApprovalDetail(AssistantToolRisk::networkRead, std::nullopt),
              u"This action uses the network. Nothing is sent until you approve."_qs);
    // Counts characters, not bytes: the accented letter would make it 6 in UTF-8.
    EXPECT_EQ(agentApprovalWriteSize({{u"content"_qs, u"héllo"_qs}}), 5);
    EXPECT_EQ(agentToolLabel(u"write_file"_qs), u"Save file"_qs);
    EXPECT_EQ(agentToolLabel(u"nope"_qs), u"Requested action"_qs);
    // Names from the preferred list come first, the others follow in alphabetical order.
    EXPECT_EQ(orderedArgumentNames({u"c"_qs, u"b"_qs, u"a"_qs}, {u"b"_qs}),
              (QStringList{u"b"_qs, u"a"_qs, u"c"_qs}));
}

TEST(AgentApprovalContinuation, ResumesOnceAndCancelsAsAnError)
{
    AgentApprovalContinuation continuation;
    OneShot<bool> first = continuation.begin();
    EXPECT_TRUE(continuation.isWaiting());
    // The answer is kept until wait() asks for it, so one thread can do both. The second resume
    // must not replace true with false.
    continuation.resume(true);
    continuation.resume(false); // nothing waits any more
    EXPECT_TRUE(first.wait());
    EXPECT_FALSE(continuation.isWaiting());

    OneShot<bool> second = continuation.begin();
    continuation.cancel();
    EXPECT_THROW(second.wait(), CancellationError);
    // With nothing waiting, another cancel has no effect.
    continuation.cancel();
}

} // namespace
} // namespace qm
