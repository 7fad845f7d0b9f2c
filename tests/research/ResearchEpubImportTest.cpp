// SPDX-License-Identifier: GPL-3.0-or-later
// The EPUB path of the research import: a whole book with its chapters,
// supplements, titles, bibliography and warnings; the text of XHTML blocks;
// the reference guard; the XML guard against oversized members and entity
// declarations the text test cannot see; the book's own structural errors.
#include "../../bench/BenchmarkProcess.h"
#include "base/CancellationError.h"
#include "documents/DocumentExtractorError.h"
#include "documents/repack/ZipWriter.h"
#include "documents/xml/DocumentXmlRules.h"
#include "research/import/ResearchDocumentImporter.h"
#include "ResearchImportFailure.h"
#include "research/import/ResearchEpubDom.h"
#include "research/import/ResearchEpubXml.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <functional>

namespace qm::test {
namespace {

namespace Importer = ResearchDocumentImporter;
using DocumentExtractor::Error;

QByteArray chapter(const QByteArray& body, const QByteArray& head = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>" + head
           + "</head><body>" + body + "</body></html>";
}

QByteArray container(const QByteArray& rootfiles)
{
    return "<?xml version=\"1.0\"?><container xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
           "version=\"1.0\"><rootfiles>"
           + rootfiles + "</rootfiles></container>";
}

QByteArray package(const QByteArray& manifest, const QByteArray& spine, const QByteArray& metadata = {})
{
    return "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" version=\"3.0\">"
           + metadata + "<manifest>" + manifest + "</manifest><spine>" + spine + "</spine></package>";
}

const auto failureOf = importFailureOf;

class ResearchEpubImportTest : public ::testing::Test {
protected:
    QTemporaryDir folder;

    QString book(const QList<DocumentRepacker::ZipWriterEntry>& members, const QString& name = u"book.epub"_qs)
    {
        QList<DocumentRepacker::ZipWriterEntry> entries{{u"mimetype"_qs, "application/epub+zip", true}};
        entries += members;
        const QString path = folder.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(DocumentRepacker::zipArchiveBytes(entries));
        return path;
    }

    // A book at OEBPS/content.opf with the given manifest, spine and chapters.
    QString simpleBook(const QByteArray& manifest, const QByteArray& spine,
        const QList<DocumentRepacker::ZipWriterEntry>& chapters = {})
    {
        QList<DocumentRepacker::ZipWriterEntry> members{
            {u"META-INF/container.xml"_qs,
                container("<rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>")},
            {u"OEBPS/content.opf"_qs, package(manifest, spine)}};
        return book(members + chapters);
    }
};

TEST_F(ResearchEpubImportTest, BookBecomesChaptersInSpineOrderThenSupplements)
{
    const QByteArray metadata = "<metadata><dc:title>The  Book</dc:title><dc:creator>Ann</dc:creator>"
                                "<dc:creator>Bo</dc:creator><dc:publisher>Press</dc:publisher>"
                                "<dc:date>2020</dc:date><dc:language>en</dc:language></metadata>";
    const QByteArray manifest =
        "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>"
        "<item id=\"c2\" href=\"Text/Chapter%202.xhtml\" media-type=\"application/xhtml+xml\"/>"
        "<item id=\"c1\" href=\"text/ch1.xhtml#s2\" media-type=\"application/xhtml+xml\"/>"
        "<item id=\"c3\" href=\"c3.xhtml\" media-type=\"APPLICATION/XHTML+XML\"/>"
        "<item id=\"notes\" href=\"notes.html\" media-type=\"text/html\"/>"
        "<item id=\"img\" href=\"p.png\" media-type=\"image/png\"/>";
    const QByteArray spine = "<itemref idref=\"c1\"/><itemref idref=\"c2\" linear=\"no\"/><itemref idref=\"c3\"/>";
    // Chapter 2 uses the XHTML DOCTYPE and its entity without declaring it.
    const QByteArray doctype = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD "
                               "XHTML 1.1//EN\" \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n"
                               "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Second</title></head>"
                               "<body><p>two&nbsp;words</p></body></html>";
    const QString path = book({
        {u"META-INF/container.xml"_qs,
            container("<rootfile full-path=\"OEBPS/other.opf\" media-type=\"text/plain\"/>"
                      "<rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>")},
        {u"OEBPS/content.opf"_qs, package(manifest, spine, metadata)},
        {u"OEBPS/text/ch1.xhtml"_qs, chapter("<h2>Opening <em>words</em></h2><p>First\u00a0text.</p><img src=\"p.png\"/>")},
        {u"OEBPS/Text/Chapter 2.xhtml"_qs, doctype},
        {u"OEBPS/c3.xhtml"_qs, chapter("<div><img src=\"p.png\"/></div>")},
        {u"OEBPS/notes.html"_qs, chapter("<h1>Notes</h1><p>n</p>")},
        {u"OEBPS/nav.xhtml"_qs, chapter("<nav>toc</nav>")},
        {u"OEBPS/stray.htm"_qs, chapter("<p>stray</p>")},
    });

    const Importer::Content content = Importer::importEPUB(path);

    struct Expected {
        QString title;
        QString path;
        QString text;
    };
    const QList<Expected> expected{
        {u"Opening words"_qs, u"OEBPS/text/ch1.xhtml"_qs, u"Opening words\n\nFirst text."_qs},
        {u"Second"_qs, u"OEBPS/Text/Chapter 2.xhtml"_qs, u"twowords"_qs},
        {u"Chapter 3"_qs, u"OEBPS/c3.xhtml"_qs, QString()},
        {u"Supplement: Notes"_qs, u"OEBPS/notes.html"_qs, u"Notes\n\nn"_qs},
    };
    ASSERT_EQ(content.sections.size(), std::size_t(expected.size()));
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const ResearchSourceSection& section = content.sections[std::size_t(i)];
        EXPECT_EQ(section.title, expected[i].title) << i;
        EXPECT_EQ(section.originalPath, expected[i].path) << i;
        EXPECT_FALSE(section.page.has_value()) << i;
        EXPECT_EQ(content.text.mid(section.startUTF16Offset, section.endUTF16Offset - section.startUTF16Offset),
            expected[i].text)
            << i;
    }
    EXPECT_EQ(content.bibliography.title, u"The Book"_qs);
    EXPECT_EQ(content.bibliography.author, u"Ann; Bo"_qs);
    EXPECT_EQ(content.bibliography.publication, u"Press \u2014 2020"_qs);
    EXPECT_EQ(content.bibliography.language, u"en"_qs);
    EXPECT_TRUE(content.note.startsWith(u"EPUB chapters follow the declared OPF spine"_qs));
    const QStringList warnings{
        u"EPUB has multiple renditions; the first OPF rendition was imported."_qs,
        u"1 non-spine text supplements were appended in manifest order after the book body (for example, separate notes)."_qs,
        u"1 EPUB navigation document(s) outside the spine were excluded as structural navigation."_qs,
        u"1 unmanifested HTML file(s) were not imported; inspect the original if they contain additional material."_qs,
        u"OEBPS/text/ch1.xhtml contains illustrations. Captions in the text were retained; text embedded in images is not OCR processed in EPUB."_qs,
        u"OEBPS/c3.xhtml contains no extracted text. Its section is retained; image-only content is not OCR processed in EPUB."_qs,
    };
    EXPECT_EQ(content.warnings, warnings);
}

TEST_F(ResearchEpubImportTest, BlockTextKeepsTheStructureOfTheMarkup)
{
    const struct {
        QByteArray body;
        QString text;
    } cases[] = {
        {"<p>a</p><p>b</p>", u"a\n\nb"_qs},
        {"<p>a<br/>b</p>", u"a\nb"_qs},
        {"<table><tr><td>x</td><td>y</td></tr></table>", u"x y"_qs},
        {"<p>keep</p><script>no</script><style>no</style><div><head>no</head></div>", u"keep"_qs},
        {"<p>a\u00a0 \t b\r\nc</p>", u"a b\nc"_qs},
        {"<xhtml:p xmlns:xhtml=\"http://www.w3.org/1999/xhtml\">x</xhtml:p><P>y</P>", u"x\n\ny"_qs},
        {"<div><div><div><p>deep</p></div></div></div>\n\n\n<p>next</p>", u"deep\n\nnext"_qs},
    };
    for (const auto& c : cases) {
        const XmlDocument document = Importer::loadEPUBXML(chapter(c.body), u"c.xhtml"_qs);
        const QList<xmlNodePtr> bodies = Importer::descendantElements(u"body"_qs, document.node());
        ASSERT_EQ(bodies.size(), 1);
        EXPECT_EQ(Importer::normalizeEPUBText(Importer::xhtmlBlockText(bodies.first())), c.text) << c.body.constData();
    }
}

TEST_F(ResearchEpubImportTest, BlockTextStopsWithinItsCheckInterval)
{
    QByteArray deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<span>w </span>";
    const XmlDocument document = Importer::loadEPUBXML(chapter(deep), u"c.xhtml"_qs);
    std::stop_source stop;
    stop.request_stop();
    xmlNodePtr body = Importer::descendantElements(u"body"_qs, document.node()).first();
    EXPECT_EQ(failureOf([&] { Importer::xhtmlBlockText(body, stop.get_token()); }), u"cancelled"_qs);
    // Fewer than 1,024 nodes are never interrupted.
    const XmlDocument small = Importer::loadEPUBXML(chapter("<p>a</p>"), u"c.xhtml"_qs);
    xmlNodePtr smallBody = Importer::descendantElements(u"body"_qs, small.node()).first();
    EXPECT_EQ(Importer::xhtmlBlockText(smallBody, stop.get_token()), u"\n\na\n\n"_qs);
}

TEST_F(ResearchEpubImportTest, ReferencesResolveInsideTheArchiveOnly)
{
    const struct {
        QString reference;
        QString base;
        QString result; // or the failure's message
    } cases[] = {
        {u"Text/Chapter%201.xhtml"_qs, u"OEBPS"_qs, u"OEBPS/Text/Chapter 1.xhtml"_qs},
        {u"text/ch1.xhtml#s2"_qs, u"OEBPS"_qs, u"OEBPS/text/ch1.xhtml"_qs},
        {u"../Images/p.xhtml"_qs, u"OEBPS/Text"_qs, u"OEBPS/Images/p.xhtml"_qs},
        {u"./a//b.xhtml?x=1"_qs, QString(), u"a/b.xhtml"_qs},
        {u"a%2Fb.xhtml"_qs, QString(), u"a/b.xhtml"_qs},
        {u"%C3%A9.xhtml"_qs, QString(), u"\u00e9.xhtml"_qs},
        {u"../../x.xhtml"_qs, u"OEBPS"_qs, u"EPUB reference escapes archive root: ../../x.xhtml"_qs},
        {u".."_qs, QString(), u"EPUB reference escapes archive root: .."_qs},
        {u"a/%2E%2E/.."_qs, QString(), u"EPUB reference escapes archive root: a/%2E%2E/.."_qs},
        {u"a/.."_qs, QString(), u"empty EPUB reference"_qs},
        {QString(), QString(), u"unsafe EPUB reference: "_qs},
        {u"#top"_qs, QString(), u"unsafe EPUB reference: #top"_qs},
        {u"?q"_qs, QString(), u"unsafe EPUB reference: ?q"_qs},
        {u"mailto:a@b.c"_qs, QString(), u"unsafe EPUB reference: mailto:a@b.c"_qs},
        {u"C:/book.xhtml"_qs, QString(), u"unsafe EPUB reference: C:/book.xhtml"_qs},
        {u"/etc/passwd"_qs, QString(), u"unsafe EPUB reference: /etc/passwd"_qs},
        {u"\\share\\x"_qs, QString(), u"unsafe EPUB reference: \\share\\x"_qs},
        {u"a%00.xhtml"_qs, QString(), u"unsafe EPUB reference: a%00.xhtml"_qs},
        {u"a%zz.xhtml"_qs, QString(), u"unsafe EPUB reference: a%zz.xhtml"_qs},
        {u"a%C3.xhtml"_qs, QString(), u"unsafe EPUB reference: a%C3.xhtml"_qs},
        {u"a%5Cb"_qs, QString(), u"unsafe EPUB reference: a%5Cb"_qs},
        {u"%2Fetc"_qs, QString(), u"unsafe EPUB reference: %2Fetc"_qs},
    };
    for (const auto& c : cases) {
        QString result;
        try {
            result = Importer::resolveEPUBReference(c.reference, c.base);
        } catch (const Error& error) {
            EXPECT_EQ(error.kind(), Error::Kind::unsafeArchive) << c.reference.toStdString();
            result = error.detail();
        }
        EXPECT_EQ(result, c.result) << c.reference.toStdString();
    }
}

TEST_F(ResearchEpubImportTest, MembersAreParsedOnlyWithinTheLimitAndWithoutEntities)
{
    const QByteArray open = "<a>";
    const QByteArray close = "</a>";
    QByteArray largest = open + QByteArray(Importer::maximumEPUBXMLBytes - open.size() - close.size(), 'x') + close;
    ASSERT_EQ(largest.size(), Importer::maximumEPUBXMLBytes);
    EXPECT_NO_THROW(Importer::loadEPUBXML(largest, u"big.xhtml"_qs));
    largest.insert(3, 'x');
    EXPECT_EQ(failureOf([&] { Importer::loadEPUBXML(largest, u"big.xhtml"_qs); }),
        u"EPUB XML member exceeds 16 MB: big.xhtml"_qs);

    QStringEncoder toUtf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QByteArray utf16 = toUtf16.encode(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>\u00e9</a>"_qs);
    EXPECT_EQ(DocumentArchiveExtractor::stringValue(Importer::loadEPUBXML(utf16, u"u.xml"_qs).node()), u"\u00e9"_qs);

    const QString refused = u"unsupported XML encoding or entity declaration in m.xml"_qs;
    EXPECT_EQ(failureOf([] { Importer::loadEPUBXML("<!DOCTYPE a [<!entity x \"y\">]><a/>", u"m.xml"_qs); }), refused);
    // No UTF-8, and no UTF-16 either: an odd length, or a lone surrogate.
    EXPECT_EQ(failureOf([] { Importer::loadEPUBXML("<a>\xff\xfe</a>", u"m.xml"_qs); }), refused);
    EXPECT_EQ(failureOf([] { Importer::loadEPUBXML(QByteArray("<a>\xff\x00\xd8</a>", 10), u"m.xml"_qs); }), refused);
    const QString malformed = failureOf([] { Importer::loadEPUBXML("<a><b></a>", u"m.xml"_qs); });
    EXPECT_TRUE(malformed.startsWith(u"unreadable EPUB XML m.xml: "_qs)) << malformed.toStdString();
    EXPECT_GT(malformed.size(), u"unreadable EPUB XML m.xml: "_qs.size());
}

TEST_F(ResearchEpubImportTest, EntitiesHiddenByTheDeclaredEncodingAreRefusedQuickly)
{
    // A billion laughs in ISO-8859-1 with one byte that is no UTF-8: its UTF-16
    // reading hides the declarations from the text test, the parser sees them.
    QByteArray laughs = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!DOCTYPE a [\n<!ENTITY l0 \"\xe9\">\n";
    for (int level = 1; level <= 9; ++level)
        laughs += "<!ENTITY l" + QByteArray::number(level) + " \"" + QByteArray("&l").append(QByteArray::number(level - 1)).append(';').repeated(10) + "\">\n";
    laughs += "]>\n<a>&l9;</a>";
    if (laughs.size() % 2)
        laughs += ' ';
    QStringDecoder utf16(QStringConverter::Utf16);
    const QString seen = utf16.decode(laughs);
    ASSERT_FALSE(utf16.hasError());
    ASSERT_FALSE(seen.contains(u"<!ENTITY"_qs, Qt::CaseInsensitive));

    QElapsedTimer timer;
    timer.start();
    bench::resetPeakResident();
    const long baseline = bench::statusKiB("VmRSS:");
    EXPECT_EQ(failureOf([&] { Importer::loadEPUBXML(laughs, u"OEBPS/latin.xhtml"_qs); }),
        u"unsupported XML encoding or entity declaration in OEBPS/latin.xhtml"_qs);
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_LT(bench::statusKiB("VmHWM:") - baseline, 64 * 1024);

    // The same member as a chapter ends the whole book's import.
    const QString book = simpleBook("<item id=\"c\" href=\"c.xhtml\" media-type=\"application/xhtml+xml\"/>",
        "<itemref idref=\"c\"/>", {{u"OEBPS/c.xhtml"_qs, laughs}});
    EXPECT_EQ(failureOf([&] { Importer::importEPUB(book); }),
        u"unsupported XML encoding or entity declaration in OEBPS/c.xhtml"_qs);
    // The plain UTF-8 form is refused by the text test before any parse.
    const QByteArray plain = QByteArray(laughs).replace("ISO-8859-1", "UTF-8").replace('\xe9', 'e');
    timer.restart();
    EXPECT_EQ(failureOf([&] { Importer::loadEPUBXML(plain, u"m.xml"_qs); }),
        u"unsupported XML encoding or entity declaration in m.xml"_qs);
    EXPECT_LT(timer.elapsed(), 1000);
}

TEST_F(ResearchEpubImportTest, BrokenBooksFailWithTheirMessage)
{
    const QByteArray one = "<item id=\"c\" href=\"c.xhtml\" media-type=\"application/xhtml+xml\"/>";
    const QList<DocumentRepacker::ZipWriterEntry> chapterC{{u"OEBPS/c.xhtml"_qs, chapter("<p>x</p>")}};
    const struct {
        QByteArray manifest;
        QByteArray spine;
        QString failure;
    } cases[] = {
        {one + one, "<itemref idref=\"c\"/>", u"EPUB has an invalid or duplicate manifest item"_qs},
        {"<item id=\"c\" href=\"\" media-type=\"text/html\"/>", "<itemref idref=\"c\"/>",
            u"EPUB has an invalid or duplicate manifest item"_qs},
        {one, "", u"EPUB spine is empty"_qs},
        {one, "<itemref idref=\"d\"/>", u"EPUB spine references a missing manifest item"_qs},
        {one + "<item id=\"i\" href=\"i.png\" media-type=\"image/png\"/>", "<itemref idref=\"i\"/>",
            u"spine item OEBPS/i.png is not a local XHTML/HTML chapter"_qs},
        {one + "<item id=\"w\" href=\"https://x.org/a.xhtml\" media-type=\"application/xhtml+xml\"/>",
            "<itemref idref=\"c\"/>", u"external text supplement https://x.org/a.xhtml cannot be imported offline"_qs},
        {"<item id=\"c\" href=\"../../c.xhtml\" media-type=\"text/html\"/>", "<itemref idref=\"c\"/>",
            u"EPUB reference escapes archive root: ../../c.xhtml"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureOf([&] { Importer::importEPUB(simpleBook(c.manifest, c.spine, chapterC)); }), c.failure)
            << c.manifest.constData();

    const QString noBody = simpleBook(one, "<itemref idref=\"c\"/>", {{u"OEBPS/c.xhtml"_qs, "<html><p>x</p></html>"}});
    EXPECT_EQ(failureOf([&] { Importer::importEPUB(noBody); }), u"EPUB chapter OEBPS/c.xhtml has no readable XHTML body"_qs);
    const QString noRootfile = book({{u"META-INF/container.xml"_qs, container("<rootfile media-type=\"x\"/>")}});
    EXPECT_EQ(failureOf([&] { Importer::importEPUB(noRootfile); }), u"EPUB container has no package rootfile"_qs);
    const QString noSpine = book({{u"META-INF/container.xml"_qs, container("<rootfile full-path=\"p.opf\"/>")},
        {u"p.opf"_qs, "<package><manifest/></package>"}});
    EXPECT_EQ(failureOf([&] { Importer::importEPUB(noSpine); }), u"EPUB package is missing its manifest or spine"_qs);
}

} // namespace
} // namespace qm::test
