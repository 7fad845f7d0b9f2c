// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CancellationError.h"
#include "base/NativePath.h"
#include "documents/DocumentExtractor.h"
#include "documents/DocumentTestFiles.h"
#include "documents/convert/HtmlTextReader.h"
#include "documents/convert/RtfTextReader.h"
#include "documents/convert/TextConverter.h"
#include "documents/convert/ToolRun.h"
#include "documents/convert/WebArchiveReader.h"
#include "support/ChildScripts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>

#include <plist/plist.h>
#include <cstdio>
#include <unistd.h>

namespace qm::DocumentExtractor {
namespace {

// Checks what plain text comes out of rich text, web pages, web archives, Word XML and old Word
// documents, and which Error a bad one ends in. Some tests hand bytes straight to a reader; others
// write a file and go through extractText or convertWithTextutil. Shell scripts stand in for the
// external Word reader, so its exit code, output and running time are under the test's control.
// conversionError turns a thrown Error into a value, which lets tables of cases compare kind and
// detail.
Error conversionError(const QString& path, const ConverterTools& tools = {})
{
    try {
        convertWithTextutil(path, {}, tools);
    } catch (const Error& error) {
        return error;
    }
    // Recording the failure does not leave the function, so a value must follow; no caller here
    // expects the kind unsupported, so the comparison fails as well.
    ADD_FAILURE() << "no error for " << path.toStdString();
    return Error::unsupported(QStringLiteral("none"));
}

TEST(ConvertedFormatsTest, RichTextGivesItsPlainText)
{
    // A font table, a Latin-1 escape, a Unicode escape with its fallback, a
    // skipped destination, a tab, and a Cyrillic font whose bytes are cp1251.
    const QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times;}{\\f1\\fcharset204 Arial Cyr;}}"
        "{\\colortbl;\\red0\\green0\\blue0;}{\\*\\generator Writer;}{\\info{\\title Secret}}\n"
        "\\pard Caf\\'e9 au lait\\par\n"
        "\\uc1\\u1087?\\u1088?\\u1080?\\u1074?\\u1077?\\u1090? and {\\b bold}\\tab end\\line next\\par\n"
        "{\\f1 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}\\par\n"
        "{\\pict\\pngblip 89504e47}{\\*\\fldinst HYPERLINK x}{\\fldrslt link}\\bin4 {}{}\\par}";
    EXPECT_EQ(rtfToText(rtf, QStringLiteral("a.rtf")),
              QStringLiteral("Café au lait\nпривет and bold\tend\nnext\nПривет\nlink\n"));
}

TEST(ConvertedFormatsTest, RichTextLimitsHoldAgainstHostileFiles)
{
    EXPECT_THROW(rtfToText("plain words", QStringLiteral("x.rtf")), Error);
    // The groups are all closed properly, so depth is the only reason to refuse the file.
    const QByteArray deep = "{\\rtf1 " + QByteArray(5000, '{') + "x" + QByteArray(5000, '}') + "}";
    try {
        rtfToText(deep, QStringLiteral("deep.rtf"));
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.kind(), Error::Kind::tooLarge);
    }
    // A length past the data ends the binary run at the end of the file.
    EXPECT_EQ(rtfToText("{\\rtf1 ok\\bin999999999 zz", QStringLiteral("b.rtf")), QStringLiteral("ok"));
}

TEST(ConvertedFormatsTest, WebPagesGiveTheirParagraphsWithoutLoadingAnything)
{
    const QByteArray html =
        "<!DOCTYPE html><html><head><title>T</title><style>p{color:red}</style>"
        "<link rel=stylesheet href=\"http://127.0.0.1:9/x.css\"></head><body>"
        "<h1>Heading</h1><p>First   paragraph\n with <b>bold</b> &amp; more.</p>"
        "<script>document.write('no')</script><img src=\"http://127.0.0.1:9/a.png\">"
        "<p>Second<br>line</p><table><tr><td>a</td><td>b</td></tr></table>"
        "<pre>  keep   spaces</pre><p>caf&eacute; &#8212; ok</p></body></html>";
    // Runs of white space shrink to one space, except inside pre, where only the leading spaces
    // are lost. Each table cell ends in a tab, the last one too, and br breaks the line within its
    // paragraph. Title, style and script add nothing, and no newline follows the last paragraph.
    EXPECT_EQ(htmlToText(html, QStringLiteral("p.html")).toStdString(),
              "Heading\nFirst paragraph with bold & more.\nSecond\nline\na\tb\t\nkeep   spaces\ncafé — ok");
    // Elements nested past the parser's limit are refused, never cut short.
    try {
        // The word in front of the nested elements is what a reader that stopped early would
        // return instead of throwing.
        htmlToText("<html><body>before" + QByteArray("<div>").repeated(5000) + "deep" + QByteArray("</div>").repeated(5000),
                   QStringLiteral("deep.html"));
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.kind(), Error::Kind::tooLarge);
        EXPECT_EQ(error.detail(), QStringLiteral("deep.html nests elements deeper than the local safety limit of 1000 levels"));
    }
    // A page without a declared charset is decoded like any text file.
    EXPECT_EQ(htmlToText(QStringLiteral("<p>Привет, мир</p>").toUtf8(), QStringLiteral("r.htm")),
              QStringLiteral("Привет, мир"));
}

// Builds a binary property list with a single main resource. The encoding is only stored as a name
// and the bytes are not converted, so the caller must pass html already in that encoding.
QByteArray webArchive(const QByteArray& html, const char* encoding)
{
    plist_t root = plist_new_dict();
    plist_t main = plist_new_dict();
    plist_dict_set_item(main, "WebResourceData", plist_new_data(html.constData(), uint64_t(html.size())));
    plist_dict_set_item(main, "WebResourceMIMEType", plist_new_string("text/html"));
    plist_dict_set_item(main, "WebResourceTextEncodingName", plist_new_string(encoding));
    plist_dict_set_item(main, "WebResourceURL", plist_new_string("https://example.org/"));
    // The dictionary takes ownership of what is put into it, so freeing root at the end frees main
    // and its values too; freeing main as well would be a double free.
    plist_dict_set_item(root, "WebMainResource", main);
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    // Copies the bytes, so the library's buffer can be released before returning. The length is
    // passed because binary data may contain zero bytes.
    const QByteArray out(bytes, qsizetype(length));
    plist_to_bin_free(bytes);
    plist_free(root);
    return out;
}

TEST(ConvertedFormatsTest, WebArchivesAndWordXmlGiveTheirParagraphs)
{
    test::DocumentTestFiles files;
    // The byte E9 is é in ISO-8859-1 but not valid UTF-8 at this place, so the right text shows
    // that the encoding named in the archive was used.
    const QString archive = files.write(QStringLiteral("page.webarchive"),
                                        webArchive("<html><body><p>Hello</p><p>caf\xe9</p></body></html>", "ISO-8859-1"));
    EXPECT_EQ(extractText(archive), QStringLiteral("Hello\ncafé"));
    // The start looks like a binary property list, so it is the parsing of the rest that has to
    // fail.
    EXPECT_EQ(conversionError(files.write(QStringLiteral("bad.webarchive"), "bplist00garbage")).kind(),
              Error::Kind::corrupt);
    // A string holding a zero byte (libplist's copying accessor aborts on it).
    const QByteArray zeroByte = QByteArray(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>WebMainResource</key><dict>"
        "<key>WebResourceData</key><data>PHA+SGk8L3A+</data><key>WebResourceTextEncodingName</key><string>UTF-8")
        + QByteArray(1, '\0') + "x</string></dict></dict></plist>";
    // The archive is joined from pieces because a C string would end at the zero byte. Its
    // encoding name runs on after UTF-8, and the page must still be read.
    EXPECT_EQ(webArchiveToText(zeroByte, QStringLiteral("z.webarchive")), QStringLiteral("Hi"));

    const QByteArray wordml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<w:wordDocument xmlns:w=\"http://schemas.microsoft.com/office/word/2003/wordml\"><w:body>"
        "<w:p><w:r><w:t>First</w:t></w:r><w:r><w:tab/><w:t>tabbed</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>Second\u00a0\u00a0\u00a0line</w:t><w:br/><w:t>broken</w:t></w:r></w:p>"
        "<w:p></w:p></w:body></w:wordDocument>";
    // Each w:p becomes a line, w:tab a tab and w:br a line break. The three no-break spaces come
    // out as a single space, and the empty last paragraph adds no newline.
    EXPECT_EQ(extractText(files.write(QStringLiteral("doc.wordml"), wordml)),
              QStringLiteral("First\ttabbed\nSecond line\nbroken"));

    // A rich-text folder is read through its TXT.rtf.
    QDir(files.path({})).mkdir(QStringLiteral("note.rtfd"));
    files.write(QStringLiteral("note.rtfd/TXT.rtf"), "{\\rtf1 inside\\par}");
    // The newline comes from \par: rich text keeps one after its last paragraph, unlike the web
    // and Word XML readers.
    EXPECT_EQ(extractText(files.path(QStringLiteral("note.rtfd"))), QStringLiteral("inside\n"));
}

TEST(ConvertedFormatsTest, EmptyOrUnreadableDocumentsFailClearly)
{
    test::DocumentTestFiles files;
    // A null detail means that only the kind is compared.
    struct Case {
        const char* name;
        QByteArray bytes;
        Error::Kind kind;
        const char* detail;
    };
    // A font table, a page title or a lone space is not text, so the first two documents parse
    // well and still fail as empty.
    const Case cases[] = {
        {"empty.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}}}", Error::Kind::extractionFailed,
         "the RTF reader produced empty output for empty.rtf"},
        {"blank.html", "<html><head><title>x</title></head><body> </body></html>", Error::Kind::extractionFailed,
         "the HTML reader produced empty output for blank.html"},
        {"broken.wordml", "<w:p>unclosed", Error::Kind::corrupt, nullptr},
        {"fake.rtf", "just text", Error::Kind::corrupt, "invalid RTF in fake.rtf"},
    };
    for (const Case& c : cases) {
        const Error error = conversionError(files.write(QLatin1String(c.name), c.bytes));
        EXPECT_EQ(error.kind(), c.kind) << c.name;
        if (c.detail) {
            EXPECT_EQ(error.detail(), QLatin1String(c.detail)) << c.name;
        }
    }
    // This file was never written, which must be told apart from a document that is there but
    // damaged or empty.
    EXPECT_EQ(conversionError(files.path(QStringLiteral("missing.html"))).kind(), Error::Kind::readFailed);
}

TEST(ConvertedFormatsTest, WordReaderRunsUnderItsDeadlineAndReportsFailures)
{
    test::ChildScripts scripts;
    test::DocumentTestFiles files;
    const QString doc = files.write(QStringLiteral("old.doc"), "\xd0\xcf\x11\xe0");
    struct Case {
        const char* script;
        Error::Kind kind;
        const char* detail;
    };
    // The rows are a failing exit, whose detail carries the code and the tool's standard error
    // with its newline; a successful exit without output, which is still a failure; and a run past
    // the time limit.
    const Case cases[] = {
        {"#!/bin/sh\necho 'not a Word document' >&2\nexit 1\n", Error::Kind::extractionFailed,
         "antiword exit 1 — not a Word document\n"},
        {"#!/bin/sh\nexit 0\n", Error::Kind::extractionFailed, "antiword produced empty output for old.doc"},
        {"#!/bin/sh\nexec sleep 30\n", Error::Kind::extractionFailed,
         "antiword launch: Could not extract text — antiword timed out after 1 seconds"},
    };
    for (const Case& c : cases) {
        ConverterTools tools;
        // The script keeps the same name in each row because the expected details begin with the
        // tool's file name.
        tools.wordReader = scripts.write(QStringLiteral("antiword"), c.script);
        // Far below the thirty seconds of the sleeping script, so the limit ends that run.
        tools.timeLimit = std::chrono::seconds(1);
        const Error error = conversionError(doc, tools);
        EXPECT_EQ(error.kind(), c.kind) << c.script;
        EXPECT_EQ(error.detail(), QString::fromUtf8(c.detail)) << c.script;
    }
    ConverterTools good;
    good.wordReader = scripts.write(QStringLiteral("antiword"), "#!/bin/sh\nprintf 'Para one\\nPara two\\n'\n");
    // The tool's output is returned as it was printed, final newline included.
    EXPECT_EQ(convertWithTextutil(doc, {}, good), QStringLiteral("Para one\nPara two\n"));
    // The tool reads the document that was opened, also one whose name is not UTF-8.
    const QByteArray latin1 = nativePath(files.path(QString())) + "/vieux-\xe9.doc";
    const QString named = files.write(QStringLiteral("named.doc"), "Para of the named file\n");
    // The file is written under a plain name and then renamed by its raw bytes, as the lone E9
    // byte is not valid UTF-8. The checks that follow depend on this file, hence the fatal
    // assertion.
    ASSERT_EQ(::rename(QFile::encodeName(named).constData(), latin1.constData()), 0);
    ConverterTools echoing;
    // Prints the file named by the fifth argument, so the test also fixes where the document's
    // path stands on the tool's command line.
    echoing.wordReader = scripts.write(QStringLiteral("antiword"), "#!/bin/sh\ncat \"$5\"\n");
    EXPECT_EQ(convertWithTextutil(pathFromNative(latin1), {}, echoing), QStringLiteral("Para of the named file\n"));
    ::unlink(latin1.constData()); // the temporary folder cannot see it to remove it
    ConverterTools missing;
    missing.wordReader = scripts.path(QStringLiteral("no-such-tool"));
    // Only the start is compared: the tool's name and the step that failed. The reason after it is
    // left open.
    EXPECT_TRUE(conversionError(doc, missing).detail().startsWith(QStringLiteral("no-such-tool launch: ")));
}

TEST(ConvertedFormatsTest, DeadlineKillsTheToolsGroupAndFloodsDoNotBlock)
{
    test::ChildScripts scripts;
    // The tool's own child holds the pipes too: the whole group must go.
    const QString hanging = scripts.write(QStringLiteral("hang"), "#!/bin/sh\nsleep 30 &\nsleep 30\n");
    QElapsedTimer timer;
    timer.start();
    try {
        runWithDeadline(hanging, {}, std::chrono::seconds(1));
        ADD_FAILURE() << "no time-out";
    } catch (const Error& error) {
        EXPECT_EQ(error.detail(), QStringLiteral("hang timed out after 1 seconds"));
    }
    // Waiting for the pipes to close would take the child's full thirty seconds; ten leaves a slow
    // machine room beyond the one-second limit.
    EXPECT_LT(timer.elapsed(), 10'000);

    // Ten megabytes on standard error and a little on standard output.
    const QString flood = scripts.write(QStringLiteral("flood"),
                                        "#!/bin/sh\nhead -c 10485760 /dev/zero >&2\necho done\n");
    // The script fills standard error before it prints "done". A runner that read only standard
    // output would leave it blocked on a full pipe until the deadline.
    const ToolOutput output = runWithDeadline(flood, {}, std::chrono::seconds(60));
    EXPECT_EQ(output.output, QByteArray("done\n"));
    // Error text past the cap is dropped and the run still succeeds, whereas too much standard
    // output ends it.
    EXPECT_EQ(output.errors.size(), maximumToolErrorBytes);
    EXPECT_EQ(output.exitStatus, 0);

    // Standard output past its cap stops the tool: the document is too large.
    const QString endless = scripts.write(QStringLiteral("endless"), "#!/bin/sh\nexec cat /dev/zero\n");
    try {
        runWithDeadline(endless, {}, std::chrono::seconds(60));
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.kind(), Error::Kind::tooLarge);
    }

    // Stopping is requested before the run begins, so the result does not depend on timing. The
    // same script finished normally above, which leaves the token as the cause of the exception.
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(runWithDeadline(flood, {}, std::chrono::seconds(60), stop.get_token()), CancellationError);
}

} // namespace
} // namespace qm::DocumentExtractor
