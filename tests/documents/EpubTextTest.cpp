// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CancellationError.h"
#include "core/AppFolders.h"
#include "documents/DocumentExtractor.h"
#include "documents/DocumentExtractorError.h"
#include "documents/DocumentTestFiles.h"
#include "documents/ZipFixture.h"
#include "documents/archive/EpubText.h"
#include "documents/archive/SafeUnpacker.h"
#include "documents/archive/ZipArchive.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace qm::DocumentArchiveExtractor {
namespace {

using DocumentExtractor::Error;
using Kind = Error::Kind;

// Builds small ZIP and EPUB archives from entries in memory and runs them through the unpacker and
// the text extractor. The helpers assemble a book from its fixed package files plus the chapters
// under test, write it to disk, and turn a thrown error into its kind so that cases can be
// compared in tables. Tests that unpack compare folder listings before and after, or expect an
// empty one, because a refused archive must leave nothing behind. The last tests feed markup
// straight to the converter and check its text, its running time and its response to a stop
// request.
test::ZipFixtureEntry entry(const QByteArray& name, const QByteArray& content)
{
    test::ZipFixtureEntry file;
    file.name = name;
    file.content = content;
    return file;
}

QString writeArchive(test::DocumentTestFiles& files, const QString& name, QList<test::ZipFixtureEntry> entries)
{
    test::ZipFixture fixture;
    fixture.entries = std::move(entries);
    return files.write(name, fixture.build());
}

// Lists folders as well as files, by path relative to the root, so an empty folder left behind is
// noticed too. Sorting is needed because QDirIterator promises no order.
QStringList listing(const QString& root)
{
    QStringList names;
    QDirIterator walk(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                      QDirIterator::Subdirectories);
    while (walk.hasNext())
        names.append(QDir(root).relativeFilePath(walk.next()));
    names.sort();
    return names;
}

// An empty result means the work finished without an error. Exceptions of other types are not
// caught and fail the test.
std::optional<Kind> kindOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const Error& error) {
        return error.kind();
    }
    return std::nullopt;
}

// Callers compare two snapshots instead of expecting an empty list, so folders already there from
// other runs do not disturb the result.
QStringList scratchFolders()
{
    return QDir(appTemporaryFolder()).entryList({QStringLiteral("ostrel-epub-*")}, QDir::Dirs | QDir::Hidden);
}

TEST(SafeUnpackerTest, WritesRegularFilesUnderTheRootAndRemovesThemOnFailure)
{
    test::DocumentTestFiles files;
    const QString book = writeArchive(files, QStringLiteral("ok.zip"),
                                      {entry("mimetype", "application/epub+zip"), entry("OEBPS/", {}),
                                       entry("OEBPS/Text/ch1.xhtml", "<p>One</p>"), entry("./a//b.txt", "b")});
    QTemporaryDir root;
    const QStringList written = unpackArchive(book, openArchive(book), root.path());
    // Four entries go in but three paths come back: the folder entry is created, not reported as a
    // file. The name ./a//b.txt loses its dot and its empty segment and lands at a/b.txt.
    EXPECT_EQ(written.size(), 3);
    EXPECT_EQ(listing(root.path()), QStringList({"OEBPS", "OEBPS/Text", "OEBPS/Text/ch1.xhtml", "a", "a/b.txt", "mimetype"}));
    QFile chapter(root.filePath(QStringLiteral("OEBPS/Text/ch1.xhtml")));
    ASSERT_TRUE(chapter.open(QIODevice::ReadOnly));
    EXPECT_EQ(chapter.readAll(), "<p>One</p>");

    // A bad second entry: the first one is removed again.
    test::ZipFixtureEntry bad = entry("b/bad.txt", "bad");
    bad.declaredCrc = 1;
    const QString broken = writeArchive(files, QStringLiteral("broken.zip"), {entry("a/good.txt", "good"), bad});
    QTemporaryDir second;
    EXPECT_EQ(kindOf([&] { unpackArchive(broken, openArchive(broken), second.path()); }), Kind::corrupt);
    EXPECT_TRUE(listing(second.path()).isEmpty());

    // Two names that resolve to one file: the second never overwrites the first.
    const QString twice = writeArchive(files, QStringLiteral("twice.zip"), {entry("a/b", "first"), entry("a//b", "second")});
    QTemporaryDir third;
    // Both names reduce to a/b. The clash is an error, not a silent skip, and the first file is
    // removed with the rest.
    EXPECT_EQ(kindOf([&] { unpackArchive(twice, openArchive(twice), third.path()); }), Kind::extractionFailed);
    EXPECT_TRUE(listing(third.path()).isEmpty());
}

TEST(SafeUnpackerTest, ALinkAlreadyInTheRootIsNeverFollowed)
{
    test::DocumentTestFiles files;
    QTemporaryDir outside;
    QTemporaryDir root;
    // Two kinds of link are planted: one in place of a folder on the way to the file, and one in
    // place of the file itself. The second points to a file that does not exist yet, so following
    // it on creation would make a new file outside the root.
    ASSERT_TRUE(QFile::link(outside.path(), root.filePath(QStringLiteral("OEBPS"))));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("x.txt")), root.filePath(QStringLiteral("x.txt"))));
    const QString book = writeArchive(files, QStringLiteral("a.zip"), {entry("OEBPS/ch.xhtml", "planted")});
    EXPECT_EQ(kindOf([&] { unpackArchive(book, openArchive(book), root.path()); }), Kind::extractionFailed);
    const QString file = writeArchive(files, QStringLiteral("b.zip"), {entry("x.txt", "planted")});
    EXPECT_EQ(kindOf([&] { unpackArchive(file, openArchive(file), root.path()); }), Kind::extractionFailed);
    // The error kinds alone would not prove that nothing was written through a link before the
    // failure; the empty outside folder does.
    EXPECT_TRUE(listing(outside.path()).isEmpty());
}

// The body is inserted as raw markup, so callers write entities themselves. The style rule in the
// head must never appear in the extracted text.
QByteArray chapter(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><head>"
           "<style>p { color: red }</style></head><body>" + body + "</body></html>";
}

QList<test::ZipFixtureEntry> book(QList<test::ZipFixtureEntry> chapters, const QByteArray& spine)
{
    QList<test::ZipFixtureEntry> entries{
        entry("mimetype", "application/epub+zip"),
        entry("META-INF/container.xml",
              "<container><rootfiles><rootfile full-path=\"OEBPS/content.opf\"/></rootfiles></container>"),
        entry("OEBPS/content.opf", "<package><manifest>"
                                   "<item id=\"c1\" href=\"Text/ch1.xhtml\"/><item id=\"c2\" href=\"Text/ch2.xhtml\"/>"
                                   "<item id=\"c10\" href=\"Text/ch10.xhtml\"/></manifest><spine>" + spine + "</spine></package>")};
    entries += chapters;
    return entries;
}

TEST(EpubTextTest, ChaptersFollowTheSpineThenPathOrder)
{
    test::DocumentTestFiles files;
    const QList<test::ZipFixtureEntry> chapters{entry("OEBPS/Text/ch10.xhtml", chapter("<p>Ten</p>")),
                                                entry("OEBPS/Text/ch1.xhtml", chapter("<p>One</p><p>A &amp; B &euro;</p>")),
                                                entry("OEBPS/Text/ch2.xhtml", chapter("<script>x()</script><p>Two</p>")),
                                                entry("OEBPS/Text/notes.xhtml", chapter("<p>Notes</p>"))};
    const QStringList before = scratchFolders();
    const QString path = writeArchive(files, QStringLiteral("novel.epub"),
                                      book(chapters, "<itemref idref=\"c1\"/><itemref idref=\"c2\"/><itemref idref=\"c10\"/>"));
    // The archive stores chapter ten first, so the result follows the spine, not the storage
    // order. Notes is not in the spine and comes last. Chapters are separated by two blank lines.
    EXPECT_EQ(DocumentExtractor::extractText(path), QStringLiteral("One\nA & B &euro;\n\n\nTwo\n\n\nTen\n\n\nNotes"));
    // With no readable spine the files come in path order.
    const QString unordered = writeArchive(files, QStringLiteral("plain.epub"), book(chapters, "<itemref idref=\"missing\"/>"));
    // Path order compares characters, not numbers: ch1. sorts before ch10 because a dot precedes
    // 0, and ch10 sorts before ch2.
    EXPECT_EQ(DocumentExtractor::extractText(unordered), QStringLiteral("One\nA & B &euro;\n\n\nTen\n\n\nTwo\n\n\nNotes"));
    const QString reversed = writeArchive(files, QStringLiteral("rev.epub"),
                                          book(chapters, "<itemref idref=\"c10\"/><itemref idref=\"c1\"/>"));
    // A partial spine leads with the chapters it names, Ten and One; the remaining files follow in
    // path order.
    EXPECT_EQ(extractEPUBText(reversed), QStringLiteral("Ten\n\n\nOne\nA & B &euro;\n\n\nTwo\n\n\nNotes"));
    EXPECT_EQ(scratchFolders(), before);
}

TEST(EpubTextTest, HostileOrEmptyBooksAreRefusedAndLeaveNothingBehind)
{
    test::DocumentTestFiles files;
    const QStringList before = scratchFolders();
    test::ZipFixtureEntry link = entry("OEBPS/Text/ch1.xhtml", "/home/user/.ssh/id_ed25519");
    link.host = 16;
    // The upper 16 bits carry a Unix mode, and 0120777 is that of a symbolic link. The entry's
    // content would then be the path the link points to.
    link.externalAttributes = 0120777u << 16;
    test::ZipFixtureEntry liar = entry("OEBPS/Text/ch1.xhtml", QByteArray("long chapter ").repeated(100));
    // The content is 1300 bytes, 13 times 100, but the header claims 100. Expanding past the
    // claimed size is what makes it too large.
    liar.declaredExpandedSize = 100;
    test::ZipFixtureEntry encryption = entry(
        "META-INF/encryption.xml",
        "<encryption><EncryptedData><EncryptionMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#aes128-cbc\"/>"
        "<CipherData><CipherReference URI=\"OEBPS/Text/ch1.xhtml\"/></CipherData></EncryptedData></encryption>");
    // Two cases lie close together: a chapter whose only content is a script is found but yields
    // no readable text, while a book with just an image has no chapter to read, which is an
    // extraction failure. In the encryption case the chapter itself is plain; the entry naming it
    // as encrypted is enough.
    const std::pair<QList<test::ZipFixtureEntry>, Kind> cases[] = {
        {book({link}, {}), Kind::unsafeArchive},
        {book({liar}, {}), Kind::tooLarge},
        {book({entry("OEBPS/Text/ch1.xhtml", chapter("<p>x</p>")), encryption}, {}), Kind::drmProtected},
        {book({entry("OEBPS/Text/ch1.xhtml", chapter("<script>only()</script>"))}, {}), Kind::noReadableText},
        {book({entry("OEBPS/cover.png", "png")}, {}), Kind::extractionFailed},
    };
    for (const auto& [entries, kind] : cases) {
        SCOPED_TRACE(int(kind));
        const QString path = writeArchive(files, QStringLiteral("bad.epub"), entries);
        EXPECT_EQ(kindOf([&] { extractEPUBText(path); }), kind);
    }
    EXPECT_EQ(scratchFolders(), before);
}

TEST(EpubTextTest, MarkupBecomesLinesWithTheCommonEntities)
{
    // Tag names match in either case, even when an element opens as h1 and closes as H1. The run
    // of newlines between the paragraphs shrinks to a single blank line.
    EXPECT_EQ(epubMarkupToText(QStringLiteral("<STYLE type=\"x\">a{}</STYLE><h1>Title</H1><div>A<BR/>B</div>"
                                              "<p>&laquo;Hi&raquo; &mdash; ok&hellip;</p>\n\n\n\n<p>&#39;x&apos;&nbsp;&lt;y&gt;</p>")),
              QStringLiteral("Title\nA\nB\n«Hi» — ok…\n\n'x' <y>"));
}

TEST(EpubTextTest, ChaptersAreParsedAsMarkupWithTheirOwnEnds)
{
    // Entities outside the supported set stay as written, including the numeric &#8364;. Decoding
    // happens once: &amp;lt; becomes &lt; and is not turned into < in a second round. List items
    // and table rows start new lines, but cells in a row are joined without a separator.
    const struct {
        const char* markup;
        const char* text;
    } cases[] = {
        // A script written the XML way ends where it is written.
        {"<head><script src=\"a.js\"/></head><body><p>Kept</p></body>", "Kept"},
        // An unclosed script runs to the end of the chapter, as a browser reads it.
        {"<p>Before</p><script>var a = 1;<p>hidden</p>", "Before"},
        {"<p>x &euro; &#8364; &copy;</p>", "x &euro; &#8364; &copy;"},
        {"<p>A &amp;lt; B &amp; C</p>", "A &lt; B & C"},
        {"<p>A</p>\n\n\n\n<p>B</p>", "A\n\nB"},
        {"<ul><li>one</li><li>two</li></ul><table><tr><td>a</td><td>b</td></tr></table>", "one\ntwo\nab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(epubMarkupToText(QString::fromUtf8(c.markup)), QString::fromUtf8(c.text)) << c.markup;
}

TEST(EpubTextTest, UnclosedScriptsAndStylesTakeOnePass)
{
    // Every unclosed tag used to rescan the rest of the chapter: a 1 MiB
    // chapter took minutes. Read in one pass it takes milliseconds; the limit
    // leaves room for a loaded machine.
    QString markup = QStringLiteral("<p>Start</p>");
    // Each round adds 17 characters, which makes about 61,000 pairs of unclosed tags. The first
    // style never ends, so everything after the opening paragraph is dropped.
    while (markup.size() < 1024 * 1024)
        markup += QStringLiteral("<style><script>x ");
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(epubMarkupToText(markup), QStringLiteral("Start"));
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST(EpubTextTest, AStoppedReadEndsWithCancellation)
{
    std::stop_source stop;
    // The stop is requested before the calls, so even a tiny text must check the token at least
    // once instead of returning its result.
    stop.request_stop();
    EXPECT_THROW(epubMarkupToText(QStringLiteral("<p>text</p>"), stop.get_token()), CancellationError);
    test::DocumentTestFiles files;
    const QString path = writeArchive(files, QStringLiteral("stopped.epub"),
                                      book({entry("OEBPS/Text/ch1.xhtml", chapter("<p>One</p>"))}, {}));
    // The book is readable, so the stop is the only reason to fail, and it has to surface as
    // CancellationError through the archive path too.
    EXPECT_THROW(extractEPUBText(path, stop.get_token()), CancellationError);
}

} // namespace
} // namespace qm::DocumentArchiveExtractor
