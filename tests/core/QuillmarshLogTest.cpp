// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QuillmarshLog.h"

#include "platform/StandardFolders.h"
#include "platform/SystemLog.h"
#include "support/TemporaryHome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace qm;
using qm::test::TemporaryHome;
using namespace std::chrono_literals;

namespace {

// Runs the file log end to end: channels queue messages, drain waits until the queued lines have
// been handled, and the tests read the file back. Reads therefore follow a successful drain,
// except where ending the application object has to do the same work. Line counts are exact and
// the folder is settled once per process, so the tests depend on a fresh process and an empty
// temporary home for each case. The bound is an upper limit for drain, not a delay.
constexpr auto waitBound = 30s;

// A missing or unreadable file gives empty bytes, so the test fails at its own comparison rather
// than here.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Drops the empty piece that split leaves after the final line feed, so "a\nb\n" gives two lines
// and not three. Just one piece is dropped: an empty last line in the text still counts.
QList<QByteArray> linesOf(const QString& path)
{
    QList<QByteArray> lines = readAll(path).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Makes the parent folders first, since the tests lay out files before the logger has created its
// folder. A failed ASSERT ends this helper, not the test that called it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QString logsBase()
{
    return StandardFolders::logs();
}

// The permission bits of a file or folder, links not followed.
unsigned modeOf(const QString& path)
{
    struct stat status {};
    // A path that cannot be looked up gives 0, which matches none of the modes expected below.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    // The mask also keeps the set-user, set-group and sticky bits, so an unexpected one fails the
    // comparison too.
    return unsigned(status.st_mode & 07777);
}

// The capture holds date and time down to the millisecond. The space after it belongs to the match
// but not to the capture, so the text behind the match begins at the level tag.
const QRegularExpression timestampPrefix(QStringLiteral(R"(^(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}) )"));

} // namespace

TEST(QuillmarshLogTest, WritesOneLineInTheDocumentedFormat)
{
    // Debug entries are dropped by the system log by default; the file still gets them.
    ASSERT_FALSE(SystemLog::isEnabled(SystemLog::Level::Debug));

    struct Case {
        const QuillmarshLog::Channel* channel;
        // A pointer to a member function, so one loop can call info, error and debug on different
        // channels.
        void (QuillmarshLog::Channel::*operation)(const QString&) const;
        QString message;
        QByteArray expectedAfterTimestamp;
    };
    // Empty text, outer spaces, percent signs and letters beyond ASCII have to arrive byte for
    // byte, with nothing trimmed and no placeholder filled.
    const std::vector<Case> cases = {
        {&QuillmarshLog::app, &QuillmarshLog::Channel::info, QStringLiteral("started"), "[INFO] [app] started"},
        {&QuillmarshLog::translate, &QuillmarshLog::Channel::error, QStringLiteral("failed: x"), "[ERROR] [translate] failed: x"},
        {&QuillmarshLog::transcribe, &QuillmarshLog::Channel::debug, QStringLiteral("chunk 3"), "[DEBUG] [transcribe] chunk 3"},
        {&QuillmarshLog::download, &QuillmarshLog::Channel::info, QString(), "[INFO] [download] "},
        {&QuillmarshLog::history, &QuillmarshLog::Channel::info, QStringLiteral("  kept as is  "), "[INFO] [history]   kept as is  "},
        {&QuillmarshLog::dictation, &QuillmarshLog::Channel::info, QStringLiteral("Привет ¿qué? 🎙"), "[INFO] [dictation] Привет ¿qué? 🎙"},
        {&QuillmarshLog::listen, &QuillmarshLog::Channel::error, QStringLiteral("100% %@ %d"), "[ERROR] [listen] 100% %@ %d"},
    };
    // Stamps hold whole milliseconds. One extra on either side keeps rounding from putting a
    // correct stamp outside the window.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
    for (const Case& c : cases)
        (c.channel->*c.operation)(c.message);
    ASSERT_TRUE(QuillmarshLog::drain(waitBound));
    const QDateTime after = QDateTime::currentDateTime().addMSecs(1);

    const QList<QByteArray> lines = linesOf(QuillmarshLog::fileURL());
    ASSERT_EQ(lines.size(), qsizetype(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        const QString line = QString::fromUtf8(lines[qsizetype(i)]);
        const auto match = timestampPrefix.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        const QDateTime stamp = QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        EXPECT_TRUE(stamp >= before && stamp <= after) << line.toStdString();
        EXPECT_EQ(line.mid(match.capturedLength()).toUtf8(), cases[i].expectedAfterTimestamp);
    }
}

// A line feed inside a message is written as it is, so one entry can span several physical lines
// and its first alone has a stamp. The message "first\nsecond\n" plus the entry's own line feed
// gives first, second and an empty line.
TEST(QuillmarshLogTest, MultiLineMessageCarriesOneTimestamp)
{
    QuillmarshLog::app.info(QStringLiteral("first\nsecond\n"));
    QuillmarshLog::app.info(QStringLiteral("next"));
    ASSERT_TRUE(QuillmarshLog::drain(waitBound));

    const QByteArray content = readAll(QuillmarshLog::fileURL());
    const QList<QByteArray> lines = content.split('\n');
    ASSERT_EQ(lines.size(), 5); // three physical lines of the first entry, one of the next, then the end
    EXPECT_TRUE(lines[0].endsWith("[INFO] [app] first"));
    EXPECT_EQ(lines[1], "second");
    EXPECT_EQ(lines[2], "");
    EXPECT_TRUE(timestampPrefix.match(QString::fromUtf8(lines[3])).hasMatch());
    EXPECT_TRUE(lines[3].endsWith("[INFO] [app] next"));
}

// A lone high surrogate has no UTF-8 form. The whole entry is dropped instead of being written
// with a replacement character, and drain still succeeds.
TEST(QuillmarshLogTest, UnencodableMessageIsDroppedAndLaterLinesStillArrive)
{
    QuillmarshLog::app.info(QString(QChar(0xD800)) + QStringLiteral(" lone surrogate"));
    QuillmarshLog::app.info(QStringLiteral("after"));
    ASSERT_TRUE(QuillmarshLog::drain(waitBound));

    const QList<QByteArray> lines = linesOf(QuillmarshLog::fileURL());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith("[INFO] [app] after"));
}

// The log folder is decided once per process, so each layout is its own case.
struct FolderCase {
    const char* name;
    std::vector<const char*> existingFiles; // below the logs base folder
    const char* expectedFolder;
};

// GoogleTest finds this by its name and argument types and uses it to print a parameter; without
// it the struct would show up as raw bytes.
void PrintTo(const FolderCase& c, std::ostream* out)
{
    *out << c.name;
}

class QuillmarshLogFolderTest : public ::testing::TestWithParam<FolderCase> {};

// The files have to be in place before the first fileURL call, since that call settles the folder
// for the process. It also creates the folder, before a single line is logged.
TEST_P(QuillmarshLogFolderTest, ChoosesTheFolderAndCreatesIt)
{
    for (const char* file : GetParam().existingFiles)
        writeFile(logsBase() + u'/' + QLatin1String(file), "earlier\n");

    const QString expected = logsBase() + u'/' + QLatin1String(GetParam().expectedFolder) + QStringLiteral("/quillmarsh.log");
    EXPECT_EQ(QuillmarshLog::fileURL(), expected);
    EXPECT_TRUE(QFileInfo(expected).absoluteDir().exists());

    QuillmarshLog::app.info(QStringLiteral("here"));
    ASSERT_TRUE(QuillmarshLog::drain(waitBound));
    EXPECT_TRUE(readAll(expected).endsWith("[INFO] [app] here\n"));
}

// An earlier log is a file called ostrel.log. Found in Ostrel alone, it keeps the log in that
// folder; found in both folders, or absent from Ostrel, it leaves the choice at Quillmarsh. The
// file written is quillmarsh.log even inside Ostrel.
INSTANTIATE_TEST_SUITE_P(
    Layouts, QuillmarshLogFolderTest,
    ::testing::Values(FolderCase{"FirstUse", {}, "Quillmarsh"},
                      FolderCase{"EarlierLogOnlyInOstrel", {"Ostrel/ostrel.log"}, "Ostrel"},
                      FolderCase{"EarlierLogInBoth", {"Ostrel/ostrel.log", "Quillmarsh/ostrel.log"}, "Quillmarsh"},
                      FolderCase{"OstrelWithoutTheEarlierLog", {"Ostrel/quillmarsh.log"}, "Quillmarsh"},
                      FolderCase{"LanterwickIsNeverALogFolder", {"Lanterwick/ostrel.log"}, "Quillmarsh"}),
    [](const auto& info) { return std::string(info.param.name); });

// The size is compared before a line is written, and it has to exceed the threshold. A line may
// thus push the file past the limit and stay in it, and the next one opens a new file.
TEST(QuillmarshLogTest, RotatesOnlyAboveTheThresholdOnTheNextLine)
{
    const QString path = QuillmarshLog::fileURL();
    const QString previous = path + QStringLiteral(".1");
    writeFile(path, QByteArray(QuillmarshLog::rotationThreshold, 'x'));
    writeFile(previous, "an older previous file\n");

    // Exactly at the threshold: appended, not rotated.
    QuillmarshLog::app.info(QStringLiteral("at threshold"));
    ASSERT_TRUE(QuillmarshLog::drain(waitBound));
    // The older previous file is untouched, which shows that nothing was moved aside yet.
    EXPECT_EQ(readAll(previous), "an older previous file\n");
    const qint64 grownSize = QFileInfo(path).size();
    EXPECT_GT(grownSize, QuillmarshLog::rotationThreshold);
    EXPECT_TRUE(readAll(path).endsWith("[INFO] [app] at threshold\n"));

    // Now above it: the next line moves the file aside and starts a new one.
    QuillmarshLog::app.info(QStringLiteral("after rotation"));
    ASSERT_TRUE(QuillmarshLog::drain(waitBound));
    // The moved log has replaced the older previous file, so one generation is kept under this
    // name.
    EXPECT_EQ(QFileInfo(previous).size(), grownSize);
    EXPECT_TRUE(readAll(previous).endsWith("[INFO] [app] at threshold\n"));
    const QList<QByteArray> lines = linesOf(path);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith("[INFO] [app] after rotation"));
}

TEST(QuillmarshLogTest, RecreatesTheFileAfterItWasDeleted)
{
    QuillmarshLog::app.info(QStringLiteral("one"));
    ASSERT_TRUE(QuillmarshLog::drain(waitBound));
    ASSERT_TRUE(QFile::remove(QuillmarshLog::fileURL()));

    // A descriptor left open on the removed file would still accept this line and lose it, so the
    // logger has to notice that the path is gone and make a new file.
    QuillmarshLog::app.info(QStringLiteral("two"));
    ASSERT_TRUE(QuillmarshLog::drain(waitBound));
    const QList<QByteArray> lines = linesOf(QuillmarshLog::fileURL());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith("[INFO] [app] two"));
}

TEST(QuillmarshLogTest, KeepsEachThreadsOrderAndLosesNoLine)
{
    constexpr int threads = 4;
    constexpr int perThread = 500;
    {
        // jthread joins in its destructor, so the block ends with the writers finished. Otherwise
        // drain could return before the last lines were even queued.
        std::vector<std::jthread> writers;
        for (int t = 0; t < threads; ++t) {
            writers.emplace_back([t] {
                for (int i = 0; i < perThread; ++i)
                    QuillmarshLog::listen.info(QStringLiteral("t%1 n%2").arg(t).arg(i));
            });
        }
    }
    ASSERT_TRUE(QuillmarshLog::drain(waitBound));

    const QList<QByteArray> lines = linesOf(QuillmarshLog::fileURL());
    ASSERT_EQ(lines.size(), threads * perThread);
    // next[t] is the number expected from thread t. Threads may interleave freely, but within one
    // thread the numbers must run 0, 1, 2 and so on. Together with the total of 2000 checked
    // above, this rules out lost and doubled lines.
    std::vector<int> next(threads, 0);
    const QRegularExpression body(QStringLiteral(R"(\[INFO\] \[listen\] t(\d+) n(\d+)$)"));
    for (const QByteArray& line : lines) {
        const auto match = body.match(QString::fromUtf8(line));
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        const int t = match.captured(1).toInt();
        EXPECT_EQ(match.captured(2).toInt(), next[size_t(t)]++);
    }
}

TEST(QuillmarshLogTest, DrainReturnsAtOnceWhenNothingIsQueued)
{
    // A zero wait gives the writer no time, so success means that an empty queue counts as
    // drained.
    EXPECT_TRUE(QuillmarshLog::drain(0ms));
}

TEST(QuillmarshLogTest, UnwritableLogFolderFailsSilently)
{
    // The base folder is a file, so the log folder can never be created.
    writeFile(logsBase(), "not a folder");

    QuillmarshLog::app.error(QStringLiteral("nowhere to go"));
    // The entry is lost but counts as handled; one that stayed queued would make drain run into
    // its bound.
    EXPECT_TRUE(QuillmarshLog::drain(waitBound));
    EXPECT_FALSE(QFileInfo::exists(QuillmarshLog::fileURL()));
}

TEST(QuillmarshLogTest, LinesStillQueuedAreWrittenWhenTheApplicationEnds)
{
    // A forked child logs a burst and ends at once through the application
    // object's destructor, without waiting for the writer itself.
    constexpr int lines = 3000;
    // The fast style forks and runs the statement directly in the child, which keeps the parent's
    // temporary home and application object. That is why the parent can read the child's file
    // afterwards.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            for (int i = 0; i < lines; ++i)
                QuillmarshLog::app.info(QStringLiteral("queued %1").arg(i));
            QCoreApplication::instance()->~QCoreApplication();
            ::_exit(0);
        },
        ::testing::ExitedWithCode(0), "");

    // _exit runs no exit handlers or static destructors, so lines still queued at the end must
    // have been written by the application object's destructor.
    const QList<QByteArray> written = linesOf(QuillmarshLog::fileURL());
    ASSERT_EQ(written.size(), lines);
    EXPECT_TRUE(written.last().endsWith(QByteArray("queued ") + QByteArray::number(lines - 1)));
}

TEST(QuillmarshLogTest, ALinkAtTheLogPathIsNeverFollowedAndIsReportedOnce)
{
    // An existing target keeps its bytes; a missing one is not created.
    const QString path = QuillmarshLog::fileURL();
    const QString existing = TemporaryHome::current().path() + QStringLiteral("/elsewhere.txt");
    const QString missing = TemporaryHome::current().path() + QStringLiteral("/never-created.txt");
    writeFile(existing, "the user's own file\n");

    ::testing::internal::CaptureStderr();
    for (const QString& target : {existing, missing}) {
        // Removes the link of the first pass; QFile::link does not replace an existing name.
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(target, path));
        QuillmarshLog::app.info(QStringLiteral("must not reach the target"));
        QuillmarshLog::app.info(QStringLiteral("nor this"));
        ASSERT_TRUE(QuillmarshLog::drain(waitBound));
        // The link must still be there: the logger may not swap it for a plain file either.
        EXPECT_TRUE(QFileInfo(path).isSymLink());
    }
    const QString reported = QString::fromStdString(::testing::internal::GetCapturedStderr());

    EXPECT_EQ(readAll(existing), "the user's own file\n");
    EXPECT_FALSE(QFileInfo::exists(missing));
    // Four lines were refused over two different links, yet the message appears once.
    EXPECT_EQ(reported.count(QStringLiteral("is not written: it is a symbolic link")), 1) << reported.toStdString();
}

TEST(QuillmarshLogTest, ANewLogAndTheFoldersMadeForItAreOnlyTheUsers)
{
    ::umask(022);
    QuillmarshLog::app.info(QStringLiteral("private"));
    ASSERT_TRUE(QuillmarshLog::drain(waitBound));

    const QString path = QuillmarshLog::fileURL();
    // With a mask of 022, a file created as 0666 would end up 0644 and a folder 0755, so these
    // tighter modes have to be asked for explicitly.
    EXPECT_EQ(modeOf(path), 0600u);
    // The temporary home starts empty: every folder above the log was made by it.
    for (QString folder = QFileInfo(path).path(); folder != TemporaryHome::current().path();
         folder = QFileInfo(folder).path())
        EXPECT_EQ(modeOf(folder), 0700u) << folder.toStdString();
}

TEST(QuillmarshLogTest, AnEarlierLogReadableByOthersBecomesPrivate)
{
    const QString path = logsBase() + QStringLiteral("/Quillmarsh/quillmarsh.log");
    writeFile(path, "earlier\n");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    // Confirms that the logger picks the file prepared here; otherwise the checks below would look
    // at the wrong one.
    ASSERT_EQ(QuillmarshLog::fileURL(), path);

    QuillmarshLog::app.info(QStringLiteral("later"));
    ASSERT_TRUE(QuillmarshLog::drain(waitBound));
    EXPECT_EQ(modeOf(path), 0600u);
    // The mode is tightened on the existing file, and its old text stays ahead of the new line.
    EXPECT_TRUE(readAll(path).startsWith("earlier\n"));
}

TEST(QuillmarshLogTest, RotationNeverFollowsALink)
{
    const QString path = QuillmarshLog::fileURL();
    const QString previous = path + QStringLiteral(".1");
    const QString target = TemporaryHome::current().path() + QStringLiteral("/target.txt");
    // One byte above the threshold, so the next line calls for a rotation.
    const QByteArray large(QuillmarshLog::rotationThreshold + 1, 'x');

    {
        SCOPED_TRACE("the previous name is a link: the link is replaced, its target kept");
        writeFile(target, "kept\n");
        writeFile(path, large);
        ASSERT_TRUE(QFile::link(target, previous));
        QuillmarshLog::app.info(QStringLiteral("after rotation"));
        ASSERT_TRUE(QuillmarshLog::drain(waitBound));
        EXPECT_EQ(readAll(target), "kept\n");
        EXPECT_FALSE(QFileInfo(previous).isSymLink());
        // The large log now sits under the previous name as a plain file, while the link's former
        // target kept its own text.
        EXPECT_EQ(QFileInfo(previous).size(), large.size());
        EXPECT_EQ(linesOf(path).size(), 1);
    }
    {
        SCOPED_TRACE("the log path links to a large file: nothing is moved or written");
        // Frees both names after the first block, so that a previous file seen below could come
        // from this block alone.
        QFile::remove(path);
        QFile::remove(previous);
        writeFile(target, large);
        ASSERT_TRUE(QFile::link(target, path));
        QuillmarshLog::app.info(QStringLiteral("nowhere"));
        ASSERT_TRUE(QuillmarshLog::drain(waitBound));
        EXPECT_TRUE(QFileInfo(path).isSymLink());
        // exists() follows links and would miss a dangling one, hence the second test.
        EXPECT_FALSE(QFileInfo(previous).exists() || QFileInfo(previous).isSymLink());
        EXPECT_EQ(readAll(target), large);
    }
}
