// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CancellationError.h"
#include "documents/DocumentArchiveExtractor.h"
#include "documents/DocumentExtractor.h"
#include "documents/DocumentExtractorError.h"
#include "documents/DocumentTestFiles.h"
#include "documents/ZipFixture.h"
#include "documents/archive/PackageReaders.h"
#include "documents/archive/ZipArchive.h"
#include "documents/convert/HtmlTextReader.h"
#include "documents/convert/TextConverter.h"
#include "support/documents/TestDocumentReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace qm::DocumentArchiveExtractor {
namespace {

using DocumentExtractor::Error;
using Kind = Error::Kind;
using Parts = QList<std::pair<QByteArray, QByteArray>>;

// Entries go into the archive in list order, which is why Parts is a list of pairs and not a map:
// a test can store parts in an order that differs from the output it expects, and can swap one
// part by its index. The content is passed on as given, so broken XML reaches the reader
// unchanged. The file name matters too, since its extension steers some tests and its text turns
// up in expected messages.
QString writePackage(test::DocumentTestFiles& files, const QString& name, const Parts& parts)
{
    test::ZipFixture fixture;
    for (const auto& [entry, content] : parts) {
        test::ZipFixtureEntry file;
        file.name = entry;
        file.content = content;
        fixture.entries.append(file);
    }
    return files.write(name, fixture.build());
}

// Turns a thrown Error into a pair that EXPECT_EQ can compare in one step. An exception of another
// type is not caught here and ends the test as a failure of its own. When work throws nothing, the
// failure is recorded without stopping the test, and the pair returned is only a filler. The pair
// carries detail() and not reason(), so a test of the reason needs its own catch.
std::pair<Kind, QString> failureOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const Error& error) {
        return {error.kind(), error.detail()};
    }
    ADD_FAILURE() << "no error";
    return {Kind::unsupported, {}};
}

// The root is given without its prefix, so "hdr" becomes w:hdr, and the paragraphs sit in w:body
// whatever the root is. Text is pasted in without escaping: a caller can pass an entity reference
// such as &lol10; and have it parsed as one, but a plain & or < has to be escaped by the caller.
// There is no XML declaration, which lets a caller put a DOCTYPE in front.
QByteArray wordPart(const QByteArray& root, const QList<QByteArray>& paragraphs)
{
    QByteArray xml = "<w:" + root + " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
    for (const QByteArray& paragraph : paragraphs)
        xml += "<w:p><w:r><w:t>" + paragraph + "</w:t></w:r></w:p>";
    return xml + "</w:body></w:" + root + ">";
}

TEST(PackageReadersTest, WordPartsComeInTheirFixedOrderThenFootersThenHeadersByNumber)
{
    test::DocumentTestFiles files;
    // The parts are stored in an order unlike the expected one, so archive order cannot give a
    // passing result. header10 against header2 tells sorting by number from sorting by text, where
    // "10" would come before "2". Header3 with a capital H is missing from the result: part names
    // are matched with their case.
    const QString path = writePackage(
        files, QStringLiteral("report.docx"),
        {{"word/header10.xml", wordPart("hdr", {"Header ten"})},
         {"word/comments.xml", wordPart("comments", {"A comment"})},
         {"word/document.xml",
          "<w:document xmlns:w=\"w\"><w:body><w:p><w:r><w:t>Hello</w:t></w:r><w:r><w:tab/><w:t>World</w:t></w:r></w:p>"
          "<w:p><w:r><w:t>\xc2\xa0 </w:t></w:r></w:p><w:p><w:r><w:t>Second</w:t></w:r></w:p></w:body></w:document>"},
         {"word/header2.xml", wordPart("hdr", {"Header two"})},
         {"word/Header3.xml", wordPart("hdr", {"Not read"})},
         {"word/footnotes.xml", wordPart("footnotes", {"A footnote"})},
         {"word/footer1.xml", wordPart("ftr", {"Page footer"})}});
    // Paragraphs of one part are joined by a single newline and parts by an empty line. The two
    // runs of the first paragraph join with only the w:tab between them, and the paragraph holding
    // just a no-break space and a space leaves no line behind.
    EXPECT_EQ(extractWordText(path),
              QStringLiteral("Hello\tWorld\nSecond\n\nA footnote\n\nA comment\n\nPage footer\n\nHeader two\n\nHeader ten"));

    // A package whose structure is right but whose text is only blank is told apart from a damaged
    // one: the kind is noReadableText, and the message names the file and not the part.
    const QString empty = writePackage(files, QStringLiteral("empty.docx"), {{"word/document.xml", wordPart("document", {" "})}});
    EXPECT_EQ(failureOf([&] { extractWordText(empty); }),
              std::make_pair(Kind::noReadableText, QStringLiteral("no readable values found in empty.docx")));
    const QString notWord = writePackage(files, QStringLiteral("REPORT.DOCX"), {{"word/other.xml", "<a/>"}});
    EXPECT_EQ(failureOf([&] { extractWordText(notWord); }),
              std::make_pair(Kind::corrupt, QStringLiteral("Word package is missing word/document.xml")));
    // Only the start of the message is compared, up to the colon after the part name; the words
    // that follow it are left open.
    const QString broken = writePackage(files, QStringLiteral("broken.docx"), {{"word/document.xml", "<w:document>"}});
    EXPECT_TRUE(failureOf([&] { extractWordText(broken); }).second.startsWith("invalid XML in word/document.xml: "));

    // A billion laughs is refused to keep this computer safe, which every
    // later read of the same file meets again: no job offers another run.
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE w:document [<!ENTITY lol \"lol\">";
    // Level 1 holds ten references to lol, and each later level holds ten to the level before it.
    // &lol10; therefore stands for 10^10 copies of a three-letter word, 30 billion characters,
    // from a file of a few kilobytes.
    for (int level = 1; level <= 10; ++level)
        laughs += "<!ENTITY lol" + QByteArray::number(level) + " \""
            + QByteArray("&lol" + (level > 1 ? QByteArray::number(level - 1) : QByteArray()) + ";").repeated(10) + "\">";
    laughs += "]>" + wordPart("document", {"&lol10;"}).mid(0);
    const QString bomb = writePackage(files, QStringLiteral("laughs.docx"), {{"word/document.xml", laughs}});
    const auto [kind, detail] = failureOf([&] { extractWordText(bomb); });
    // Only the kind is checked. The detail is printed on failure, to show which limit or parser
    // message was met instead.
    EXPECT_EQ(kind, Kind::tooLarge) << detail.toStdString();
}

TEST(PackageReadersTest, RelationshipTargetsResolveInsideTheArchiveOnly)
{
    // The second argument is the folder of the part that holds the link, not the part itself. From
    // ppt/slides, ".." steps up to ppt, and notesSlides/notesSlide1.xml is added to that.
    EXPECT_EQ(resolveRelationshipTarget("../notesSlides/notesSlide1.xml", "ppt/slides"), "ppt/notesSlides/notesSlide1.xml");
    // A leading slash starts at the root of the archive, so the folder plays no part and the slash
    // is dropped from the result.
    EXPECT_EQ(resolveRelationshipTarget("/ppt/media/image1.png", "ppt/slides"), "ppt/media/image1.png");
    // Percent escapes are decoded, since archive entries are looked up by their plain names: %20
    // becomes a space.
    EXPECT_EQ(resolveRelationshipTarget("slide%202.xml", "ppt/slides"), "ppt/slides/slide 2.xml");
    // One step up from ppt lands exactly on the root, which is still inside. The same target with
    // one more ".." is the first refused case below.
    EXPECT_EQ(resolveRelationshipTarget("../x.xml", "ppt"), "x.xml");
    // These targets are resolved from "ppt". A scheme, a fragment, a query, a backslash, a cut-off
    // escape (%2) and an escape that is not valid UTF-8 (%FF) are refused as they are written,
    // without an attempt to repair them. The last case fails later: ".." from ppt is the root
    // itself, which leaves an empty path, and so the message ends after its colon.
    const std::pair<const char*, const char*> refused[] = {
        {"../../x.xml", "package relationship escapes its archive: ../../x.xml"},
        {"http://example.com/a", "invalid package relationship target: http://example.com/a"},
        {"mailto:a@b", "invalid package relationship target: mailto:a@b"},
        {"slide1.xml#frag", "invalid package relationship target: slide1.xml#frag"},
        {"slide1.xml?q", "invalid package relationship target: slide1.xml?q"},
        {"a\\b.xml", "invalid package relationship target: a\\b.xml"},
        {"a%2", "invalid package relationship target: a%2"},
        {"a%FF.xml", "invalid package relationship target: a%FF.xml"},
        {"..", "unsafe archive path: "},
    };
    for (const auto& [target, message] : refused) {
        SCOPED_TRACE(target);
        EXPECT_EQ(failureOf([&] { resolveRelationshipTarget(QString::fromUtf8(target), "ppt"); }),
                  std::make_pair(Kind::unsafeArchive, QString::fromUtf8(message)));
    }

    test::DocumentTestFiles files;
    // The second link is external in capitals, so TargetMode is compared without regard to case.
    // Its target is not resolved at all: resolving it would throw, as the http case above does. It
    // comes back as nullopt, and its empty Type is accepted.
    const QByteArray rels = "<Relationships xmlns=\"r\">"
                            "<Relationship Id=\"rId1\" Type=\"t/slide\" Target=\"slides/slide%201.xml\"/>"
                            "<Relationship Id=\"rId2\" Type=\"\" Target=\"http://example.com\" TargetMode=\"EXTERNAL\"/>"
                            "</Relationships>";
    const QString path = writePackage(files, QStringLiteral("a.pptx"), {{"ppt/_rels/presentation.xml.rels", rels}});
    const ArchiveIndex index = openArchive(path);
    // The links of ppt/presentation.xml live in ppt/_rels/presentation.xml.rels, and their targets
    // start from ppt, the folder of the part and not of the .rels entry. That makes
    // slides/slide%201.xml into ppt/slides/slide 1.xml.
    EXPECT_EQ(readRelationships("ppt/presentation.xml", path, index),
              (QList<PackageRelationship>{{"rId1", "t/slide", QStringLiteral("ppt/slides/slide 1.xml")},
                                          {"rId2", "", std::nullopt}}));
    // A part without a .rels entry simply has no links, so the result is an empty list and not an
    // error.
    EXPECT_TRUE(readRelationships("ppt/slides/slide1.xml", path, index).isEmpty());

    // In order: an Id used twice, no Id, no Type, and an empty Target on an internal link. One bad
    // link refuses the whole list with a message that names the .rels part, so a caller never
    // works with half of the links.
    for (const QByteArray& bad : {QByteArray("<Relationship Id=\"a\" Type=\"t\" Target=\"x\"/><Relationship Id=\"a\" Type=\"t\" Target=\"y\"/>"),
                                  QByteArray("<Relationship Type=\"t\" Target=\"x\"/>"),
                                  QByteArray("<Relationship Id=\"a\" Target=\"x\"/>"),
                                  QByteArray("<Relationship Id=\"a\" Type=\"t\" Target=\"\"/>")}) {
        SCOPED_TRACE(bad.toStdString());
        const QString badPath = writePackage(files, QStringLiteral("bad.pptx"),
                                             {{"ppt/_rels/presentation.xml.rels", "<Relationships>" + bad + "</Relationships>"}});
        EXPECT_EQ(failureOf([&] { readRelationships("ppt/presentation.xml", badPath, openArchive(badPath)); }),
                  std::make_pair(Kind::corrupt,
                                 QStringLiteral("invalid package relationship in ppt/_rels/presentation.xml.rels")));
    }
}

// The smallest slide that still has the nesting of a real one, with one shape, one paragraph and
// one run. The text is not escaped.
QByteArray slide(const QByteArray& text)
{
    return "<p:sld xmlns:p=\"p\" xmlns:a=\"a\"><p:cSld><p:spTree><p:sp><p:txBody><a:p><a:r><a:t>" + text
           + "</a:t></a:r></a:p></p:txBody></p:sp></p:spTree></p:cSld></p:sld>";
}

// Each tuple is id, last piece of the type, and target. The start of the type is made up here, and
// the readers still tell slides from notes, so what they go by is the end of the type.
QByteArray relationships(const QList<std::tuple<QByteArray, QByteArray, QByteArray>>& links)
{
    QByteArray xml = "<Relationships>";
    for (const auto& [id, type, target] : links)
        xml += "<Relationship Id=\"" + id + "\" Type=\"http://x/" + type + "\" Target=\"" + target + "\"/>";
    return xml + "</Relationships>";
}

// The numeric id is the same 256 on each entry, so only r:id can tell the slides apart. The order
// of ids is the order in which the slides are shown.
QByteArray presentation(const QList<QByteArray>& ids)
{
    QByteArray xml = "<p:presentation xmlns:p=\"p\" xmlns:r=\"r\"><p:sldIdLst>";
    for (const QByteArray& id : ids)
        xml += "<p:sldId id=\"256\" r:id=\"" + id + "\"/>";
    return xml + "</p:sldIdLst></p:presentation>";
}

TEST(PackageReadersTest, SlidesFollowTheSlideListWithTheirSpeakerNotes)
{
    test::DocumentTestFiles files;
    // The first shape is a slide-number placeholder holding "3". It must not show up in the notes;
    // only the second shape is something the speaker wrote.
    const QByteArray notes = "<p:notes xmlns:p=\"p\" xmlns:a=\"a\"><p:cSld><p:spTree>"
                             "<p:sp><p:nvSpPr><p:nvPr><p:ph type=\"sldNum\"/></p:nvPr></p:nvSpPr><p:txBody><a:p><a:r><a:t>3</a:t></a:r></a:p></p:txBody></p:sp>"
                             "<p:sp><p:txBody><a:p><a:r><a:t>Say this slowly</a:t></a:r></a:p></p:txBody></p:sp>"
                             "</p:spTree></p:cSld></p:notes>";
    // The variants below replace parts by index: 0 is the slide list and 5 is the links of slide3.
    // A part added or moved before those indexes would make the variants change the wrong entry.
    const Parts parts{{"ppt/presentation.xml", presentation({"rId3", "rId2", "rId1"})},
                      {"ppt/_rels/presentation.xml.rels",
                       relationships({{"rId1", "slide", "slides/slide1.xml"},
                                      {"rId2", "slide", "slides/slide2.xml"},
                                      {"rId3", "slide", "slides/slide3.xml"}})},
                      {"ppt/slides/slide1.xml", slide("First part")},
                      {"ppt/slides/slide2.xml", slide(" ")},
                      {"ppt/slides/slide3.xml", slide("Third part")},
                      {"ppt/slides/_rels/slide3.xml.rels", relationships({{"rId9", "notesSlide", "../notesSlides/n3.xml"}})},
                      {"ppt/notesSlides/n3.xml", notes}};
    const QString path = writePackage(files, QStringLiteral("talk.pptx"), parts);
    // Labels count positions in the slide list, not part numbers. The list is rId3, rId2, rId1, so
    // slide3.xml is Slide 1 and slide1.xml is Slide 3. The blank slide2.xml is left out but keeps
    // its number, which is why the labels jump from 1 to 3. The notes are found through slide3's
    // own links, where ../notesSlides/n3.xml starts from ppt/slides.
    EXPECT_EQ(extractPresentationText(path),
              QStringLiteral("[Slide 1]\nThird part\n[Speaker notes]\nSay this slowly\n\n[Slide 3]\nFirst part"));

    Parts duplicate = parts;
    duplicate[0].second = presentation({"rId1", "rId1"});
    Parts plainIdOnly = parts;
    // The link id stands in the plain id attribute, without the r: prefix. It must not be taken
    // for r:id, so the slide counts as unresolved.
    plainIdOnly[0].second = "<p:presentation xmlns:p=\"p\"><p:sldIdLst><p:sldId id=\"rId1\"/></p:sldIdLst></p:presentation>";
    Parts unordered = parts;
    unordered[0].second = "<p:presentation xmlns:p=\"p\"/>";
    Parts externalNotes = parts;
    // The notes link keeps its type but points outside the package. This is an error and not a
    // skipped note, so that notes are not lost without a word.
    externalNotes[5].second = "<Relationships><Relationship Id=\"n\" Type=\"x/notesSlide\" Target=\"http://a\" TargetMode=\"External\"/></Relationships>";
    const std::pair<Parts, QString> refused[] = {
        {duplicate, "presentation has an unresolved or duplicate slide relationship"},
        {plainIdOnly, "presentation has an unresolved or duplicate slide relationship"},
        {unordered, "presentation is missing its slide order"},
        {externalNotes, "external speaker notes cannot be read offline"},
    };
    for (const auto& [variant, message] : refused) {
        SCOPED_TRACE(message.toStdString());
        const QString variantPath = writePackage(files, QStringLiteral("variant.pptx"), variant);
        EXPECT_EQ(failureOf([&] { extractPresentationText(variantPath); }), std::make_pair(Kind::corrupt, message));
    }
}

TEST(PackageReadersTest, SheetsAreLabelledByPartOrderWithStoredValues)
{
    test::DocumentTestFiles files;
    // Ten shared strings, word0 to word9, so the valid indexes are 0 to 9.
    QByteArray shared = "<sst>";
    for (int i = 0; i < 10; ++i)
        shared += "<si><t>word" + QByteArray::number(i) + "</t></si>";
    shared += "</sst>";
    auto sheet = [](const QByteArray& rows) { return "<worksheet><sheetData>" + rows + "</sheetData></worksheet>"; };
    const QString path = writePackage(
        files, QStringLiteral("book.xlsx"),
        {{"xl/workbook.xml", "<workbook/>"},
         {"xl/sharedStrings.xml", shared},
         {"xl/worksheets/sheet10.xml", sheet("<row><c><v>10</v></c></row>")},
         {"xl/worksheets/sheet2.xml",
          sheet("<row><c t=\"s\"><v>99</v></c><c/><c t=\"b\"><v>1</v></c></row><row><c><v> </v></c></row>")},
         {"xl/worksheets/sheet1.xml",
          sheet("<row><c t=\"s\"><v>3</v></c><c t=\"inlineStr\"><is><t>inline</t></is></c><c><f>A1+1</f></c></row>")}});
    // Sheets are sorted by part number, 1, 2, 10, and then labelled by position, so sheet10.xml is
    // Sheet 3. Index 3 is looked up as word3, while 99 lies outside the ten strings and is written
    // as it stands. An empty cell keeps its column, which gives the two tabs between 99 and 1. A
    // formula without a stored value appears as its text after "=", and a row with only blanks
    // adds no line.
    EXPECT_EQ(extractSpreadsheetText(path),
              QStringLiteral("[Sheet 1]\nword3\tinline\t=A1+1\n\n[Sheet 2]\n99\t\t1\n\n[Sheet 3]\n10"));
}

TEST(PackageReadersTest, OpenDocumentAndFictionBookReadTheirBlocks)
{
    test::DocumentTestFiles files;
    const QByteArray content =
        "<office:document-content xmlns:office=\"o\" xmlns:text=\"t\" xmlns:table=\"b\"><office:body><office:text>"
        "<text:h>Title</text:h><text:p>First<text:line-break/>line</text:p><text:p>Second<text:tab/>part</text:p>"
        "<text:list><text:list-item><text:p>Item one</text:p></text:list-item>"
        "<text:list-item><text:p>Item two</text:p></text:list-item></text:list>"
        "<table:table><table:table-row><table:table-cell office:string-value=\"label\" office:value=\"3\"/>"
        "</table:table-row></table:table></office:text></office:body></office:document-content>";
    const QString odt = writePackage(files, QStringLiteral("letter.odt"), {{"content.xml", content}});
    // A line break becomes a newline inside its paragraph, and list items get lines of their own
    // without a bullet. The table cell has no paragraph, so its attributes are used, with
    // string-value taken before value: "label" and not "3".
    EXPECT_EQ(DocumentExtractor::extractText(odt),
              QStringLiteral("Title\nFirst\nline\nSecond\tpart\nItem one\nItem two\nlabel"));

    // The content is the same readable XML as above; the encryption-data element in the manifest
    // alone is enough to refuse the file.
    const QString locked = writePackage(files, QStringLiteral("locked.odt"),
                                        {{"content.xml", content}, {"META-INF/manifest.xml", "<m><manifest:encryption-data/></m>"}});
    EXPECT_EQ(failureOf([&] { DocumentExtractor::extractText(locked); }),
              std::make_pair(Kind::passwordProtected, QStringLiteral("password-protected OpenDocument files are not supported")));

    // The declared encoding and the bytes have to agree, so the Cyrillic text is converted before
    // it is put between the ASCII tags. The tags need no conversion, as ASCII is the same in
    // windows-1251.
    const QByteArray book = "<?xml version=\"1.0\" encoding=\"windows-1251\"?><FictionBook xmlns=\"f\"><body>"
                            "<title><p>" + test::windows1251(QStringLiteral("Глава первая")) + "</p></title>"
                            "<poem><stanza><v>" + test::windows1251(QStringLiteral("Строка")) + "</v></stanza></poem>"
                            "</body></FictionBook>";
    const QString fb2 = files.write(QStringLiteral("book.fb2"), book);
    EXPECT_EQ(DocumentExtractor::extractText(fb2), QStringLiteral("Глава первая\nСтрока"));
    const QString other = files.write(QStringLiteral("other.fb2"), "<Book><p>x</p></Book>");
    EXPECT_EQ(failureOf([&] { DocumentExtractor::extractText(other); }),
              std::make_pair(Kind::corrupt, QStringLiteral("FB2 is missing its FictionBook root")));

    // The extension is matched without regard to case. The __MACOSX entry also ends in .fb2 and
    // must not count, or this archive would hold two books and be refused like the next one.
    const QString zipped = writePackage(files, QStringLiteral("book.zip"),
                                        {{"book.FB2", book}, {"__MACOSX/._book.fb2", "junk"}});
    EXPECT_EQ(DocumentExtractor::extractText(zipped), QStringLiteral("Глава первая\nСтрока"));
    const QString two = writePackage(files, QStringLiteral("two.zip"), {{"a.fb2", book}, {"b/b.fb2", book}});
    // The detail is just the extension; the sentence meant for the reader is in reason(), which
    // failureOf does not return. The second call below exists to look at it. That block checks
    // nothing if no error is thrown, so it leans on this line to prove that one is.
    EXPECT_EQ(failureOf([&] { DocumentExtractor::extractText(two); }).second,
              QStringLiteral("zip"));
    try {
        DocumentExtractor::extractText(two);
    } catch (const Error& error) {
        EXPECT_EQ(error.reason(), QStringLiteral("this ZIP contains several FB2 books; extract it and import each book separately"));
    }
    const QString none = writePackage(files, QStringLiteral("none.zip"), {{"a.pdf", "x"}});
    EXPECT_EQ(failureOf([&] { DocumentExtractor::extractText(none); }).first, Kind::unsupportedWithReason);

    const QString xml = files.write(QStringLiteral("data.xml"), "<a>x<b>y</b><c z=\"attribute only\"/></a>");
    // Only "y" comes back: x stands beside child elements and is left out, and attribute values
    // are not text.
    EXPECT_EQ(DocumentExtractor::extractText(xml), QStringLiteral("y"));
}

TEST(PackageReadersTest, StreamedBlocksKeepTheTreeReadersRules)
{
    // Nested blocks come in the order they start; a nested paragraph is left
    // to its own turn, any other nested block adds to the one around it; an
    // entity reference gives nothing, in text and in a cell's value.
    const QByteArray book =
        "<?xml version=\"1.0\"?><!DOCTYPE FictionBook [<!ENTITY e \"expanded\">]><FictionBook><body>"
        "<p>outer <v>verse</v> tail<p>inner</p> end</p><p>a<empty-line>gone</empty-line>b &e; &amp; c</p>"
        "</body></FictionBook>";
    // The outer paragraph takes in its verse but not the nested paragraph, and the verse then
    // comes again as a line of its own. The empty-line element turns into a newline and its
    // content is dropped. &e; gives nothing, and the spaces on both sides of it close up into one,
    // while the built-in &amp; is still read as a character.
    EXPECT_EQ(extractFB2Text(book, QStringLiteral("b.fb2")), QStringLiteral("outer verse tail end\nverse\ninner\na\nb & c"));
    const QByteArray content =
        "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY e \"expanded\">]><d xmlns:t=\"t\">"
        "<t:table-cell t:value=\"R&amp;D &e;\"/><t:table-cell t:value=\"hidden\"><t:p>shown</t:p></t:table-cell>"
        "<t:table-cell t:string-value=\"first\" t:value=\"second\"><t:table-cell t:value=\"inner\"/></t:table-cell></d>";
    // Three cells, three rules. The first falls back to its value, where &e; vanishes and the
    // space left at the end is trimmed. The second has a paragraph, so its value stays unused. The
    // third prefers string-value, and the cell nested in it still gives a line of its own.
    EXPECT_EQ(extractOpenDocumentText(content, QStringLiteral("c.fodt")), QStringLiteral("R&D\nshown\nfirst\ninner"));
    // The "c" sits in the run outside any w:t and is kept. The paragraph in the text box follows
    // as its own line and is not mixed into the one around it, and the empty last paragraph adds
    // no line.
    EXPECT_EQ(DocumentExtractor::wordXmlToText("<w:body xmlns:w=\"w\"><w:p><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/>c</w:r>"
                                               "<w:txbxContent><w:p><w:t>box</w:t></w:p></w:txbxContent></w:p><w:p/></w:body>",
                                               QStringLiteral("d.xml")),
              QStringLiteral("a\tb\nc\nbox"));
}

TEST(PackageReadersTest, StreamedTextStaysInsideItsLimitAndStops)
{
    // Verses nested two hundred deep repeat each line two hundred times: a
    // 400 KB book would make 80 million characters.
    QByteArray book = "<FictionBook><body>" + QByteArray("<v>").repeated(200);
    // 19 characters times 21,000 is 399,000, and 200 verses would make 79.8 million. The limit of
    // 67,108,864 is passed at the 169th verse, so a fixture with fewer levels needs a longer text
    // to reach it.
    book += QByteArray("many words of text ").repeated(21'000);
    book += QByteArray("</v>").repeated(200) + "</body></FictionBook>";
    const auto [kind, detail] = failureOf([&] { extractFB2Text(book, QStringLiteral("deep.fb2")); });
    EXPECT_EQ(kind, Kind::tooLarge);
    EXPECT_EQ(detail, QStringLiteral("deep.fb2 holds more text than the local safety limit of 67108864 characters"));

    // The stop is requested before any reader starts, so the result does not depend on timing. The
    // same FictionBook text can be given to the OpenDocument and Word readers, because they must
    // give up before its shape matters.
    std::stop_source stop;
    stop.request_stop();
    const QByteArray small = "<FictionBook><body><p>x</p></body></FictionBook>";
    EXPECT_THROW(extractFB2Text(small, QStringLiteral("s.fb2"), stop.get_token()), CancellationError);
    EXPECT_THROW(extractOpenDocumentText(small, QStringLiteral("s.fodt"), stop.get_token()), CancellationError);
    EXPECT_THROW(DocumentExtractor::wordXmlToText(small, QStringLiteral("s.wordml"), stop.get_token()), CancellationError);
    EXPECT_THROW(DocumentExtractor::htmlToText("<p>x</p>", QStringLiteral("s.html"), {}, stop.get_token()),
                 CancellationError);
}

TEST(PackageReadersTest, EpubEncryptionAllowsOnlyObfuscatedFonts)
{
    test::DocumentTestFiles files;
    // Builds a list with one encrypted resource. The two arguments are the two things the check
    // weighs: how the resource is encrypted and what it is.
    auto encryption = [](const QByteArray& algorithm, const QByteArray& uri) {
        return "<encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" xmlns:enc=\"e\"><enc:EncryptedData>"
               "<enc:EncryptionMethod Algorithm=\"" + algorithm + "\"/><enc:CipherData><enc:CipherReference URI=\"" + uri
               + "\"/></enc:CipherData></enc:EncryptedData></encryption>";
    };
    const QByteArray container = "<container/>";
    const QString font = writePackage(files, QStringLiteral("font.epub"),
                                      {{"META-INF/container.xml", container},
                                       {"META-INF/encryption.xml", encryption("http://www.idpf.org/2008/embedding", "Fonts/a.otf")}});
    // An allowed book gives back its archive index, here with the container and the encryption
    // list as its two entries. The font itself need not be in the archive.
    EXPECT_EQ(checkEPUBEncryption(font).entryNames.size(), 2);
    // The first case has the allowed algorithm on a chapter, the second a font under another
    // algorithm, so neither condition is enough alone. The third names neither and is refused as
    // an unknown resource, not let through. Paths appear in lower case in the messages.
    const std::pair<QByteArray, QByteArray> refused[] = {
        {encryption("http://www.idpf.org/2008/embedding", "Text/Chapter1.xhtml"),
         "encrypted EPUB content cannot be translated locally (text/chapter1.xhtml)"},
        {encryption("http://www.w3.org/2001/04/xmlenc#aes256-cbc", "Fonts/a.otf"),
         "encrypted EPUB content cannot be translated locally (fonts/a.otf)"},
        {"<encryption><EncryptedData/></encryption>", "encrypted EPUB content cannot be translated locally (unknown resource)"},
    };
    for (const auto& [list, message] : refused) {
        const QString path = writePackage(files, QStringLiteral("drm.epub"),
                                          {{"META-INF/container.xml", container}, {"META-INF/encryption.xml", list}});
        EXPECT_EQ(failureOf([&] { checkEPUBEncryption(path); }), std::make_pair(Kind::drmProtected, QString(message)));
    }
    // The container is required even when the book has no encryption list at all.
    const QString noContainer = writePackage(files, QStringLiteral("bare.epub"), {{"OEBPS/ch1.xhtml", "<p>x</p>"}});
    EXPECT_EQ(failureOf([&] { checkEPUBEncryption(noContainer); }),
              std::make_pair(Kind::corrupt, QStringLiteral("EPUB is missing META-INF/container.xml")));
}

TEST(PackageReadersTest, TheExtractorReachesEveryPackageReader)
{
    test::DocumentTestFiles files;
    test::TestDocumentReader documents;
    // The upper-case extension has to reach the Word reader as well.
    const QString docx = writePackage(files, QStringLiteral("a.DOCX"), {{"word/document.xml", wordPart("document", {"Word text"})}});
    EXPECT_EQ(documents.reader.extract(docx), QStringLiteral("Word text"));
    const QString pptx = writePackage(files, QStringLiteral("a.pptx"),
                                      {{"ppt/presentation.xml", presentation({"rId1"})},
                                       {"ppt/_rels/presentation.xml.rels", relationships({{"rId1", "slide", "slides/s.xml"}})},
                                       {"ppt/slides/s.xml", slide("Slide text")}});
    EXPECT_EQ(documents.reader.extract(pptx), QStringLiteral("[Slide 1]\nSlide text"));
    // There is no sharedStrings part and no sheetData element here; a sheet with plain numbers is
    // read without either.
    const QString xlsx = writePackage(files, QStringLiteral("a.xlsx"),
                                      {{"xl/workbook.xml", "<workbook/>"},
                                       {"xl/worksheets/sheet1.xml", "<worksheet><row><c><v>42</v></c></row></worksheet>"}});
    EXPECT_EQ(documents.reader.extract(xlsx), QStringLiteral("[Sheet 1]\n42"));
    // ods goes the OpenDocument way, never to the Excel reader.
    const QString ods = writePackage(files, QStringLiteral("a.ods"),
                                     {{"content.xml", "<d><table-cell value=\"7\"/></d>"}});
    EXPECT_EQ(documents.reader.extract(ods), QStringLiteral("7"));
    // The extension passed in decides, not the file: a good Word package is refused under an
    // unknown one, and the detail repeats it with its capital letter.
    EXPECT_EQ(failureOf([&] { extractText(docx, QStringLiteral("Xyz")); }), std::make_pair(Kind::unsupported, QStringLiteral("Xyz")));
}

} // namespace
} // namespace qm::DocumentArchiveExtractor
