// SPDX-License-Identifier: GPL-3.0-or-later
// The file tools' runs in a temporary home: listings, reads, writes, tidying
// and opening, with the path policy in front of every change.
#include "assistant/tools/computer/ComputerItemOpener.h"
#include "assistant/tools/computer/ComputerToolError.h"
#include "assistant/tools/computer/ComputerToolRuns.h"
#include "assistant/tools/AssistantToolServices.h"
#include "support/documents/TestDocumentReader.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <mutex>
#include <unistd.h>

// Exercises the file tools from call to result: a test lays out files in the home folder, calls a
// run with a tool name and a map of string arguments, and compares the returned text or the thrown
// error's description, often together with what is then on disk. Opening goes to a recorder, so no
// desktop program starts. The tests share the home folder that QDir reports, so files left by one
// can be met by another in the same process unless something resets it.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace qm {
namespace {

using namespace ComputerToolRuns;

// Stands in for the desktop: it starts nothing and keeps both kinds of request in one list, so a
// test can check which calls got through and in what order.
class RecordingOpener final : public ComputerItemOpener {
public:
    void open(const QString& path) override { calls.append(u"open "_qs + path); }
    void reveal(const QString& path) override { calls.append(u"reveal "_qs + path); }
    QStringList calls;
};

AssistantToolCall call(const QString& name, std::map<QString, QString> args)
{
    return {name, std::move(args)};
}

QString home()
{
    return QDir::homePath();
}

// Makes missing parent folders first, and the file is closed on return, so its bytes are there for
// the run. The helper must return void for ASSERT_TRUE to compile; a failed open leaves this
// helper but does not stop the calling test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A missing file and an empty one both give no bytes, so tests that need the difference ask
// QFile::exists.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The description of the run's failure, empty when it succeeded.
template <typename Run>
QString failureOf(Run run)
{
    // Only the tools' own error becomes text; another exception passes through and fails the test.
    try {
        run();
    } catch (const ComputerToolError& error) {
        return error.errorDescription();
    }
    return {};
}

// Every file below the home folder, relative to it, sorted.
QStringList filesInHome()
{
    QStringList files;
    // Hidden and system entries are included so that a file written into a place like .ssh would
    // show up. Folders are not listed, so a test that must rule out a new folder has to look for
    // it separately.
    QDirIterator walk(home(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (walk.hasNext())
        files.append(walk.next().mid(home().size() + 1));
    files.sort();
    return files;
}

TEST(ComputerToolRunsTest, ListsTheDesktopAnEmptyFolderAndRefusesAFile)
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    writeFile(desktop + u"/note.txt"_qs, "hello");
    writeFile(desktop + u"/.hidden"_qs, "x");
    QDir().mkpath(desktop + u"/Folder"_qs);
    // Without a path the run lists the desktop. The three lines are the header, the folder and the
    // note; the hidden file is left out.
    const QStringList lines = runListFolder(call(u"list_folder"_qs, {})).split(u'\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], desktop + u':');
    EXPECT_EQ(lines[1], u"\U0001F4C1 Folder/"_qs);
    EXPECT_TRUE(lines[2].startsWith(u"\u2022 note.txt · 5 bytes · "_qs)) << lines[2].toStdString();

    QDir().mkpath(home() + u"/Empty"_qs);
    QDir().mkpath(home() + u"/.config"_qs);
    EXPECT_EQ(runListFolder(call(u"list_folder"_qs, {{u"path"_qs, u"~/Empty"_qs}})),
              home() + u"/Empty:\n(empty)"_qs);
    // The "(empty)" line belongs to the flat listing; a recursive one of the same folder ends
    // after its header.
    EXPECT_EQ(runListFolder(call(u"list_folder"_qs, {{u"path"_qs, u"~/Empty"_qs}, {u"recursive"_qs, u"true"_qs}})),
              home() + u"/Empty:"_qs);
    // The file exists, but it is not a folder, so a listing reports it as not found.
    EXPECT_EQ(failureOf([] { runListFolder(call(u"list_folder"_qs, {{u"path"_qs, u"~/Desktop/note.txt"_qs}})); }),
              u"Not found: "_qs + desktop + u"/note.txt"_qs);
    EXPECT_EQ(failureOf([] { runListFolder(call(u"list_folder"_qs, {{u"path"_qs, u"~/.config"_qs}})); }),
              u"Refusing to touch a system location: "_qs + home() + u"/.config"_qs);
}

TEST(ComputerToolRunsTest, ListingsStopAtFourHundredEntries)
{
    const QString tree = home() + u"/Tree"_qs;
    // 5 folders of 99 files make 495 files, more than the 400 entries a listing shows.
    for (int folder = 0; folder < 5; ++folder)
        for (int file = 0; file < 99; ++file)
            writeFile(tree + u"/f%1/n%2.txt"_qs.arg(folder).arg(file), "");
    writeFile(tree + u"/.git/HEAD"_qs, "");
    const QStringList recursive =
        runListFolder(call(u"list_folder"_qs, {{u"path"_qs, tree}, {u"recursive"_qs, u"true"_qs}})).split(u'\n');
    // One header, 400 entries and the closing "more" line make 402 lines.
    ASSERT_EQ(recursive.size(), 1 + 400 + 1);
    EXPECT_EQ(recursive.last(), u"\u2026 (more)"_qs);
    EXPECT_FALSE(recursive.join(u'\n').contains(u".git"_qs));
    EXPECT_TRUE(recursive.join(u'\n').contains(u"\u2022 f0/n1.txt · "_qs));

    // "True" is not "true": the direct entries only, sorted with numbers by value.
    const QString flat = home() + u"/Flat"_qs;
    // With 500 files the flat listing is cut as well, but it has no closing line: a header and 400
    // entries make 401.
    for (int file = 0; file < 500; ++file)
        writeFile(flat + u"/n%1.txt"_qs.arg(file), "");
    const QStringList lines =
        runListFolder(call(u"list_folder"_qs, {{u"path"_qs, flat}, {u"recursive"_qs, u"True"_qs}})).split(u'\n');
    ASSERT_EQ(lines.size(), 401);
    EXPECT_TRUE(lines[1].startsWith(u"\u2022 n0.txt"_qs));
    // Plain text order would put n10.txt in third place, after n0 and n1; ordering by number puts
    // n2 there, and so n399 is the last of the 400.
    EXPECT_TRUE(lines[3].startsWith(u"\u2022 n2.txt"_qs));
    EXPECT_TRUE(lines[400].startsWith(u"\u2022 n399.txt"_qs));
}

TEST(ComputerToolRunsTest, ReadsAreCappedAndFallBackToLatin1)
{
    writeFile(home() + u"/long.txt"_qs, QByteArray(13000, 'a'));
    // No limit, or one that is not a whole number, gives 12000. A number is held between 500 and
    // 60000, so 100 and -5 become 500 and 999999 becomes 60000.
    const struct {
        std::optional<QString> maxChars;
        int cap;
    } caps[] = {{std::nullopt, 12000}, {u"100"_qs, 500}, {u"abc"_qs, 12000}, {u"999999"_qs, 60000},
                {u"+600"_qs, 600},     {u"-5"_qs, 500}};
    for (const auto& c : caps) {
        std::map<QString, QString> args{{u"path"_qs, u"~/long.txt"_qs}};
        if (c.maxChars)
            args[u"max_chars"_qs] = *c.maxChars;
        const QString result = runReadFile(call(u"read_file"_qs, args), {}, {});
        // A small cap reads only four bytes for each character it can show.
        const int read = std::min(c.cap * readBytesPerCharacter, 13000);
        // Three endings are possible for the 13000 bytes. A cap of 500 reads 2000 bytes, so the
        // total in characters is unknown and the file size is given. A cap of 12000 allows 48000
        // bytes, so all 13000 are read and counted but not all shown. A cap of 60000 shows
        // everything and adds no tail.
        const QString tail = read < 13000  ? u"\n\u2026[truncated: file of 13.0 kB]"_qs
                             : c.cap < 13000 ? u"\n\u2026[truncated: 13000 chars total]"_qs
                                             : QString();
        // The header counts the characters read, not those shown: with a cap of 500 it says 2000.
        EXPECT_EQ(result, u"long.txt (%1 chars):\n"_qs.arg(read) + QString(std::min(c.cap, 13000), u'a') + tail)
            << (c.maxChars ? c.maxChars->toStdString() : "none");
    }

    // These bytes are not valid UTF-8, so each becomes the character of the same number: e9 is é,
    // and 80 is U+0080, not the euro sign it would be in Windows-1252.
    writeFile(home() + u"/cp1252.txt"_qs, "caf\xe9 \x80");
    EXPECT_EQ(runReadFile(call(u"read_file"_qs, {{u"path"_qs, u"cp1252.txt"_qs}}), {}, {}),
              u"cp1252.txt (6 chars):\ncafé \u0080"_qs);
    // The count takes the line break pair as one: 3 letters, 1 break and 4 letters make 8, while
    // the text keeps both characters. A name without an extension is read as text.
    writeFile(home() + u"/Notes"_qs, "ünï\r\ncode");
    EXPECT_EQ(runReadFile(call(u"read_file"_qs, {{u"path"_qs, u"~/Notes"_qs}}), {}, {}),
              u"Notes (8 chars):\nünï\r\ncode"_qs);
}

// A document other than plain text is read through the reader the
// assistant's root hands the tools; without one it is refused by name.
TEST(ComputerToolRunsTest, DocumentsAreReadThroughTheGivenReader)
{
    writeFile(home() + u"/table.csv"_qs, "city,count\nLisbon,3\n");
    const AssistantToolCall read = call(u"read_file"_qs, {{u"path"_qs, u"~/table.csv"_qs}});
    test::TestDocumentReader documents;
    AssistantToolServices services;
    // The services hold a plain pointer, so the reader must outlive the run; it is declared first
    // for that reason to hold.
    services.documents = &documents.reader;
    const QString result = runReadFile(read, services, {});
    EXPECT_TRUE(result.startsWith(u"table.csv ("_qs)) << result.toStdString();
    EXPECT_TRUE(result.contains(u"Lisbon"_qs)) << result.toStdString();
    // With empty services there is no reader, and the run fails with an error instead of showing
    // the raw bytes of the table.
    EXPECT_EQ(failureOf([&] { runReadFile(read, {}, {}); }),
              u"Could not read "_qs + home() + u"/table.csv: documents cannot be read here"_qs);
}

TEST(ComputerToolRunsTest, AHugeFileIsReadOnlyAsFarAsTheCapShows)
{
    const QString path = home() + u"/huge.txt"_qs;
    {
        // The inner block closes the file before the timed read begins.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\xc3\xa9"); // a two-byte letter, so the cut may fall inside one further on
        // The file grows to 2^31 bytes, one more than a 32-bit signed int can hold, and all after
        // the letter reads as zero bytes. Where the file system keeps sparse files this takes
        // hardly any disk space.
        ASSERT_TRUE(file.resize(2147483648LL));
    }
    QElapsedTimer timer;
    timer.start();
    const QString result = runReadFile(call(u"read_file"_qs, {{u"path"_qs, path}, {u"max_chars"_qs, u"500"_qs}}), {}, {});
    // The time limit is what shows that the run does not go through the whole file.
    EXPECT_LT(timer.elapsed(), 1000);
    // A cap of 500 reads 2000 bytes: the letter takes 2 and the other 1998 are zeros, which makes
    // 1999 characters.
    EXPECT_TRUE(result.startsWith(u"huge.txt (1999 chars):\n\u00e9"_qs)) << result.left(40).toStdString();
    EXPECT_TRUE(result.endsWith(u"\n\u2026[truncated: file of 2.1 GB]"_qs)) << result.right(40).toStdString();
    EXPECT_EQ(result.size(), QString(u"huge.txt (1999 chars):\n"_qs).size() + 500
                                 + QString(u"\n\u2026[truncated: file of 2.1 GB]"_qs).size());
}

TEST(ComputerToolRunsTest, ReadsRefuseKeysKernelFilesAndMissingPaths)
{
    writeFile(home() + u"/.ssh/id_ed25519"_qs, "secret");
    // The kernel files exist and are still refused, the missing file is reported by its resolved
    // path, and a path of blanks counts as none.
    const struct {
        QString path;
        QString failure;
    } cases[] = {
        {u"~/.ssh/id_ed25519"_qs, u"Refusing to touch a system location: "_qs + home() + u"/.ssh/id_ed25519"_qs},
        {u"/proc/self/environ"_qs, u"Refusing to touch a system location: /proc/self/environ"_qs},
        {u"/dev/zero"_qs, u"Refusing to touch a system location: /dev/zero"_qs},
        {u"~/missing.txt"_qs, u"Not found: "_qs + home() + u"/missing.txt"_qs},
        {u"  "_qs, u"path is required"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureOf([&] { runReadFile(call(u"read_file"_qs, {{u"path"_qs, c.path}}), {}, {}); }), c.failure)
            << c.path.toStdString();
}

// A hard link in an ordinary folder is another name of a protected file: it
// is neither read, opened, copied nor moved (a move to another disk copies).
TEST(ComputerToolRunsTest, AHardLinkToAProtectedFileIsNeitherReadNorCopied)
{
    writeFile(home() + u"/.ssh/id_rsa"_qs, "private key");
    QDir().mkpath(home() + u"/Documents/bundle"_qs);
    // QFile::link would make a symbolic link, so the system call is used. A hard link has no
    // target to follow: the path stays in Documents, and only the file itself can show that it has
    // another name.
    ASSERT_EQ(::link(QFile::encodeName(home() + u"/.ssh/id_rsa"_qs).constData(),
                     QFile::encodeName(home() + u"/Documents/notes.txt"_qs).constData()), 0);
    ASSERT_EQ(::link(QFile::encodeName(home() + u"/.ssh/id_rsa"_qs).constData(),
                     QFile::encodeName(home() + u"/Documents/bundle/inner.txt"_qs).constData()), 0);
    const QString refused = u"Refusing to touch a system location: "_qs;
    RecordingOpener opener;
    EXPECT_EQ(failureOf([&] { runReadFile(call(u"read_file"_qs, {{u"path"_qs, u"~/Documents/notes.txt"_qs}}), {}, {}); }),
              refused + home() + u"/Documents/notes.txt"_qs);
    EXPECT_EQ(failureOf([&] { runOpenItem(call(u"open_item"_qs, {{u"path"_qs, u"~/Documents/notes.txt"_qs}}), opener); }),
              refused + home() + u"/Documents/notes.txt"_qs);
    // The last row copies a folder that is ordinary itself. The refusal names the file inside it,
    // so the contents are checked and not only the path given.
    const struct {
        const char* action;
        const char* path;
        QString refused;
    } cases[] = {
        {"copy", "~/Documents/notes.txt", home() + u"/Documents/notes.txt"_qs},
        {"move", "~/Documents/notes.txt", home() + u"/Documents/notes.txt"_qs},
        {"copy", "~/Documents/bundle", home() + u"/Documents/bundle/inner.txt"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureOf([&] {
                      runOrganizeFiles(call(u"organize_files"_qs, {{u"action"_qs, QString::fromLatin1(c.action)},
                                                                   {u"path"_qs, QString::fromLatin1(c.path)},
                                                                   {u"to"_qs, u"~/Desktop/copied"_qs}}));
                  }),
                  refused + c.refused)
            << c.action << " " << c.path;
    EXPECT_TRUE(opener.calls.isEmpty());
    // The target is absent even after the folder copy, so the refusal comes before anything is
    // created there.
    EXPECT_FALSE(QFileInfo::exists(home() + u"/Desktop/copied"_qs));

    // A file of one name reads as before.
    writeFile(home() + u"/Documents/plain.txt"_qs, "plain");
    EXPECT_TRUE(runReadFile(call(u"read_file"_qs, {{u"path"_qs, u"~/Documents/plain.txt"_qs}}), {}, {}).contains(u"plain"_qs));
    // Clears away the hard links and the protected file, so that later tests in the same home do
    // not meet them.
    QDir(home() + u"/Documents"_qs).removeRecursively();
    QDir(home() + u"/.ssh"_qs).removeRecursively();
}

TEST(ComputerToolRunsTest, WritesGoToTheDesktopFolderWithTheFormatsExtension)
{
    const QString folder = defaultWriteFolder();
    EXPECT_EQ(folder, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) + u"/Quillmarsh"_qs);
    // A bare name goes to the default folder and, with no extension or format, becomes Markdown.
    // The content is trimmed before it is saved: "# Hi" is left, which is the 4 bytes reported.
    const QString saved = runWriteFile(call(u"write_file"_qs, {{u"path"_qs, u"report"_qs}, {u"content"_qs, u"\n  # Hi\n "_qs}}));
    EXPECT_EQ(saved, u"Saved "_qs + folder + u"/report.md (4 bytes). Tell the user the path; open_item can reveal it."_qs);
    EXPECT_EQ(fileBytes(folder + u"/report.md"_qs), "# Hi");
    // Writing to the same name again replaces the file without an error, unlike a move, which
    // refuses a taken name.
    runWriteFile(call(u"write_file"_qs, {{u"path"_qs, u"report"_qs}, {u"content"_qs, u"second"_qs}}));
    EXPECT_EQ(fileBytes(folder + u"/report.md"_qs), "second");

    // The format is matched without regard to case, and its extension is added to the name rather
    // than put in place of .txt. "PK" starts a ZIP archive, which is what DOCX and XLSX files are.
    runWriteFile(call(u"write_file"_qs, {{u"path"_qs, u"notes.txt"_qs}, {u"content"_qs, u"# A\n\nb"_qs},
                                         {u"format"_qs, u"DOCX"_qs}}));
    EXPECT_TRUE(fileBytes(folder + u"/notes.txt.docx"_qs).startsWith("PK"));
    EXPECT_FALSE(QFile::exists(folder + u"/notes.txt"_qs));

    // Here the extension in the path decides the format. The quoted comma stays inside its cell,
    // and the last row gains a line end.
    runWriteFile(call(u"write_file"_qs, {{u"path"_qs, u"~/Documents/t.csv"_qs}, {u"content"_qs, u"a,\"b,c\"\nd"_qs}}));
    EXPECT_EQ(fileBytes(home() + u"/Documents/t.csv"_qs), "a,\"b,c\"\nd\n");
    runWriteFile(call(u"write_file"_qs, {{u"path"_qs, u"~/Documents/t.xlsx"_qs}, {u"content"_qs, u"a,1"_qs}}));
    EXPECT_TRUE(fileBytes(home() + u"/Documents/t.xlsx"_qs).startsWith("PK"));

    // Content of blanks only counts as missing.
    EXPECT_EQ(failureOf([] { runWriteFile(call(u"write_file"_qs, {{u"path"_qs, u"x"_qs}, {u"content"_qs, u" "_qs}})); }),
              u"path and content are required"_qs);
}

TEST(ComputerToolRunsTest, WritesIntoProtectedPlacesAreRefusedAndWriteNothing)
{
    QDir().mkpath(home() + u"/.ssh"_qs);
    QDir().mkpath(home() + u"/Documents"_qs);
    QFile::link(home() + u"/.ssh"_qs, home() + u"/Documents/keys"_qs);
    // Taken after the set-up and before the first attempt, so a difference at the end can only
    // come from the refused writes.
    const QStringList before = filesInHome();
    // The refused path is the final one, with the format's extension already added: ~/.bashrc as
    // txt is judged and reported as .bashrc.txt. An empty format leaves the argument out of the
    // call.
    const struct {
        QString path;
        QString format;
        QString refused;
    } cases[] = {
        {u"~/.bashrc"_qs, u"txt"_qs, home() + u"/.bashrc.txt"_qs},
        {u"~/.config/autostart/x.desktop"_qs, {}, home() + u"/.config/autostart/x.desktop"_qs},
        {u"~/.ssh/authorized_keys"_qs, u"txt"_qs, home() + u"/.ssh/authorized_keys.txt"_qs},
        {u"~/.local/share/Quillmarsh/x"_qs, u"md"_qs, home() + u"/.local/share/Quillmarsh/x.md"_qs},
        {u"/usr/local/x.md"_qs, {}, u"/usr/local/x.md"_qs},
        {u"/etc/x.md"_qs, {}, u"/etc/x.md"_qs},
        {u"~/Documents/keys/authorized_keys"_qs, u"md"_qs, home() + u"/Documents/keys/authorized_keys.md"_qs},
    };
    for (const auto& c : cases) {
        std::map<QString, QString> args{{u"path"_qs, c.path}, {u"content"_qs, u"x"_qs}};
        if (!c.format.isEmpty())
            args[u"format"_qs] = c.format;
        EXPECT_EQ(failureOf([&] { runWriteFile(call(u"write_file"_qs, args)); }),
                  u"Refusing to touch a system location: "_qs + c.refused);
    }
    EXPECT_EQ(filesInHome(), before);
    // The file list above cannot show an empty folder, so this checks that no parent folder was
    // made before the refusal.
    EXPECT_FALSE(QFileInfo::exists(home() + u"/.config/autostart"_qs));
}

TEST(ComputerToolRunsTest, FillingASpreadsheetWritesANewCopyBesideIt)
{
    // The contents are not real spreadsheets, and the runs still succeed: the new copy is made
    // from the given rows, while the original settles its name, place and default format.
    writeFile(home() + u"/Budget.xls"_qs, "original");
    writeFile(home() + u"/list.tsv"_qs, "a\tb");
    writeFile(home() + u"/plan.numbers"_qs, "n");
    // The last row is one cell short. The sheet still counts as 3 rows of 2 columns, and the CSV
    // below keeps that row as it is, without an added comma.
    const QString rows = u"name,qty\napples,3\npears"_qs;
    EXPECT_EQ(runFillSpreadsheet(call(u"fill_spreadsheet"_qs, {{u"path"_qs, u"~/Budget.xls"_qs}, {u"rows"_qs, rows}})),
              u"Saved "_qs + home()
                  + u"/Budget (filled).xlsx — 3 rows × 2 columns. The original was left untouched."_qs);
    EXPECT_TRUE(fileBytes(home() + u"/Budget (filled).xlsx"_qs).startsWith("PK"));
    EXPECT_EQ(fileBytes(home() + u"/Budget.xls"_qs), "original");

    runFillSpreadsheet(call(u"fill_spreadsheet"_qs, {{u"path"_qs, u"~/list.tsv"_qs}, {u"rows"_qs, rows}}));
    EXPECT_EQ(fileBytes(home() + u"/list (filled).csv"_qs), "name,qty\napples,3\npears\n");
    // A .numbers original gets an .xlsx copy by default; asking for tsv gives a .csv file instead.
    runFillSpreadsheet(call(u"fill_spreadsheet"_qs, {{u"path"_qs, u"~/plan.numbers"_qs}, {u"rows"_qs, rows}}));
    EXPECT_TRUE(QFile::exists(home() + u"/plan (filled).xlsx"_qs));
    runFillSpreadsheet(
        call(u"fill_spreadsheet"_qs, {{u"path"_qs, u"~/plan.numbers"_qs}, {u"rows"_qs, rows}, {u"format"_qs, u"tsv"_qs}}));
    EXPECT_TRUE(QFile::exists(home() + u"/plan (filled).csv"_qs));

    EXPECT_EQ(failureOf([] {
                  runFillSpreadsheet(call(u"fill_spreadsheet"_qs, {{u"path"_qs, u"~/nope.csv"_qs}, {u"rows"_qs, u"a"_qs}}));
              }),
              u"Not found: "_qs + home() + u"/nope.csv"_qs);
    EXPECT_EQ(failureOf([] { runFillSpreadsheet(call(u"fill_spreadsheet"_qs, {{u"path"_qs, u"~/list.tsv"_qs}})); }),
              u"path and rows are required"_qs);
}

TEST(ComputerToolRunsTest, OrganizingHandlesPathsInOrderAndStopsAtTheFirstFailure)
{
    writeFile(home() + u"/a.txt"_qs, "a");
    writeFile(home() + u"/c.txt"_qs, "c");
    QDir().mkpath(home() + u"/Archive"_qs);
    // The action's case does not matter and the blank line is skipped. a.txt is moved, b.txt is
    // missing and ends the run, so c.txt is not reached; the move already done is not undone.
    EXPECT_EQ(failureOf([] {
                  runOrganizeFiles(call(u"organize_files"_qs, {{u"action"_qs, u"Move"_qs},
                                                               {u"path"_qs, u"~/a.txt\n  \n~/b.txt\n~/c.txt"_qs},
                                                               {u"to"_qs, u"~/Archive"_qs}}));
              }),
              u"Not found: "_qs + home() + u"/b.txt"_qs);
    EXPECT_TRUE(QFile::exists(home() + u"/Archive/a.txt"_qs));
    EXPECT_TRUE(QFile::exists(home() + u"/c.txt"_qs));

    // A second a.txt meets the one moved before. The run refuses instead of replacing it, and the
    // archived file keeps its "a".
    writeFile(home() + u"/a.txt"_qs, "again");
    EXPECT_EQ(failureOf([] {
                  runOrganizeFiles(call(u"organize_files"_qs,
                                        {{u"action"_qs, u"move"_qs}, {u"path"_qs, u"~/a.txt"_qs}, {u"to"_qs, u"~/Archive"_qs}}));
              }),
              u"Already exists: "_qs + home() + u"/Archive/a.txt — choose another name."_qs);
    EXPECT_EQ(fileBytes(home() + u"/Archive/a.txt"_qs), "a");

    // A bare name in a rename stays in the item's own folder, not in the default write folder.
    EXPECT_EQ(runOrganizeFiles(call(u"organize_files"_qs,
                                    {{u"action"_qs, u"rename"_qs}, {u"path"_qs, u"~/c.txt"_qs}, {u"to"_qs, u"d.txt"_qs}})),
              u"c.txt → "_qs + home() + u"/d.txt"_qs);
    // Archive exists, so the move above went into it; Copy does not exist yet, so it becomes the
    // name of the copied folder itself.
    EXPECT_EQ(runOrganizeFiles(call(u"organize_files"_qs, {{u"action"_qs, u"copy"_qs},
                                                           {u"path"_qs, u"~/Archive"_qs},
                                                           {u"to"_qs, u"~/Documents/Copy"_qs}})),
              u"Archive → "_qs + home() + u"/Documents/Copy"_qs);
    EXPECT_EQ(fileBytes(home() + u"/Documents/Copy/a.txt"_qs), "a");
    // The same folder is asked for twice, and the second time is no error, so a repeated request
    // still reports each line.
    EXPECT_EQ(runOrganizeFiles(call(u"organize_files"_qs, {{u"action"_qs, u"new_folder"_qs},
                                                           {u"path"_qs, u"~/New/Inner\n~/New/Inner"_qs}})),
              u"\U0001F4C1 "_qs + home() + u"/New/Inner\n\U0001F4C1 "_qs + home() + u"/New/Inner"_qs);

    EXPECT_EQ(runOrganizeFiles(call(u"organize_files"_qs, {{u"action"_qs, u"trash"_qs}, {u"path"_qs, u"~/d.txt"_qs}})),
              u"\U0001F5D1 d.txt → Trash"_qs);
    // Trashed files lie in Trash/files below the user's data folder, so XDG_DATA_HOME must be set
    // for this check. The bytes are "c" because d.txt is the renamed c.txt.
    const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + u"/Trash/files/d.txt"_qs;
    EXPECT_EQ(fileBytes(trash), "c");
    EXPECT_FALSE(QFile::exists(home() + u"/d.txt"_qs));

    // These calls fail on their arguments alone. Permanent deletion is not among the actions;
    // trash is the nearest to it.
    const struct {
        std::map<QString, QString> args;
        QString failure;
    } misuse[] = {
        {{{u"action"_qs, u"move"_qs}}, u"action and path are required"_qs},
        {{{u"action"_qs, u"copy"_qs}, {u"path"_qs, u"~/Archive"_qs}}, u"`to` is required for copy"_qs},
        {{{u"action"_qs, u"delete"_qs}, {u"path"_qs, u"~/Archive"_qs}},
         u"action must be move, copy, rename, new_folder or trash"_qs},
    };
    for (const auto& c : misuse)
        EXPECT_EQ(failureOf([&] { runOrganizeFiles(call(u"organize_files"_qs, c.args)); }), c.failure);
}

TEST(ComputerToolRunsTest, OrganizingRefusesProtectedSourcesAndTargets)
{
    writeFile(home() + u"/.bashrc"_qs, "rc");
    writeFile(home() + u"/Documents/launcher.desktop"_qs, "[Desktop Entry]");
    // The first three rows are refused for their source and the others for the place they would
    // create. The message names whichever path is at fault, so the move reports its target and not
    // the launcher.
    const struct {
        std::map<QString, QString> args;
        QString refused;
    } cases[] = {
        {{{u"action"_qs, u"trash"_qs}, {u"path"_qs, u"~/.bashrc"_qs}}, home() + u"/.bashrc"_qs},
        {{{u"action"_qs, u"trash"_qs}, {u"path"_qs, u"~"_qs}}, home()},
        {{{u"action"_qs, u"trash"_qs}, {u"path"_qs, u"/etc"_qs}}, u"/etc"_qs},
        {{{u"action"_qs, u"move"_qs}, {u"path"_qs, u"~/Documents/launcher.desktop"_qs}, {u"to"_qs, u"~/.config/autostart/x.desktop"_qs}},
         home() + u"/.config/autostart/x.desktop"_qs},
        {{{u"action"_qs, u"rename"_qs}, {u"path"_qs, u"~/Documents/launcher.desktop"_qs}, {u"to"_qs, u".hidden"_qs}},
         home() + u"/Documents/.hidden"_qs},
        {{{u"action"_qs, u"new_folder"_qs}, {u"path"_qs, u"~/.local/share/applications"_qs}},
         home() + u"/.local/share/applications"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureOf([&] { runOrganizeFiles(call(u"organize_files"_qs, c.args)); }),
                  u"Refusing to touch a system location: "_qs + c.refused);
    // A refusal must leave both ends alone: the sources are still in place, and no parent folders
    // were made for the targets.
    EXPECT_EQ(fileBytes(home() + u"/.bashrc"_qs), "rc");
    EXPECT_TRUE(QFile::exists(home() + u"/Documents/launcher.desktop"_qs));
    EXPECT_FALSE(QFileInfo::exists(home() + u"/.config/autostart"_qs));
    EXPECT_FALSE(QFileInfo::exists(home() + u"/.local/share/applications"_qs));
}

TEST(ComputerToolRunsTest, OpeningRefusesProgramsAndRevealsAnything)
{
    writeFile(home() + u"/doc.pdf"_qs, "%PDF-1.4\n");
    writeFile(home() + u"/run.sh"_qs, "#!/bin/sh\necho hi\n");
    // Adds the execute right to those the file has. The other two programs go without it, so they
    // must be recognised in another way: plain-script has not even an extension, only its first
    // line.
    QFile::setPermissions(home() + u"/run.sh"_qs, QFile::permissions(home() + u"/run.sh"_qs) | QFile::ExeOwner);
    writeFile(home() + u"/plain-script"_qs, "#!/usr/bin/python3\n");
    writeFile(home() + u"/app.desktop"_qs, "[Desktop Entry]\nExec=x\n");
    RecordingOpener opener;

    EXPECT_EQ(runOpenItem(call(u"open_item"_qs, {{u"path"_qs, u"~/doc.pdf"_qs}}), opener), u"Opened doc.pdf."_qs);
    for (const QString& program : {u"run.sh"_qs, u"plain-script"_qs, u"app.desktop"_qs})
        EXPECT_EQ(failureOf([&] { runOpenItem(call(u"open_item"_qs, {{u"path"_qs, u"~/"_qs + program}}), opener); }),
                  u"Refusing to open a program: "_qs + home() + u'/' + program);
    // Revealing shows the item in the file manager without running it, so the script just refused
    // is accepted here.
    EXPECT_EQ(runOpenItem(call(u"open_item"_qs, {{u"path"_qs, u"~/run.sh"_qs}, {u"reveal"_qs, u"true"_qs}}), opener),
              u"Revealed run.sh in the file manager."_qs);
    // Only the two accepted requests are in the list, so the three refused programs did not reach
    // the opener.
    EXPECT_EQ(opener.calls, (QStringList{u"open "_qs + home() + u"/doc.pdf"_qs, u"reveal "_qs + home() + u"/run.sh"_qs}));
    EXPECT_EQ(failureOf([&] { runOpenItem(call(u"open_item"_qs, {{u"path"_qs, u"~/gone"_qs}}), opener); }),
              u"Not found: "_qs + home() + u"/gone"_qs);
}

} // namespace
} // namespace qm
