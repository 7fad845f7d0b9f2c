// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/DocumentExtractor.h"
#include "documents/DocumentTestFiles.h"
#include "documents/convert/HtmlTextReader.h"
#include "documents/convert/TextConverter.h"
#include "documents/xml/DocumentXmlRules.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <sys/resource.h>

namespace qm::DocumentArchiveExtractor {
namespace {

using DocumentExtractor::Error;

TEST(XmlRulesTest, NamesAreLocalAndTextIsGatheredByTheReadersRules)
{
    const XmlDocument document = parseXML(
        "<w:document xmlns:w=\"urn:w\" xmlns:r=\"urn:r\"><w:body>"
        "<w:p r:id=\"rId7\" id=\"3\"><w:r><w:t>A</w:t><!-- note --><w:tab/><w:t>B</w:t></w:r>"
        "<w:txbx><w:p><w:r><w:t>inner</w:t></w:r></w:p></w:txbx><w:br/><w:t>C</w:t></w:p>"
        "<p>plain</p></w:body></w:document>",
        QStringLiteral("word/document.xml"));
    const QList<xmlNodePtr> paragraphs = elementsNamed(QStringLiteral("p"), document.node());
    ASSERT_EQ(paragraphs.size(), 3);
    EXPECT_EQ(localName(paragraphs[0]), QStringLiteral("p"));
    EXPECT_EQ(attributeNamed(QStringLiteral("id"), paragraphs[0]), QStringLiteral("rId7"));
    EXPECT_EQ(attributeNamed(QStringLiteral("missing"), paragraphs[0]), std::nullopt);
    const QSet<QString> t{QStringLiteral("t")};
    const QSet<QString> breaks{QStringLiteral("br"), QStringLiteral("tab")};
    // The nested paragraph gives nothing to its container, but its own text in its turn.
    EXPECT_EQ(collectText(paragraphs[0], t, breaks, paragraphs[0]), QStringLiteral("A\tB\nC"));
    EXPECT_EQ(collectText(paragraphs[1], t, breaks, paragraphs[1]), QStringLiteral("inner"));
    EXPECT_EQ(normalizeText(collectText(paragraphs[0], t, breaks, paragraphs[0])), QStringLiteral("A\tB\nC"));
    EXPECT_EQ(localName(allElements(document.node()).front()), QStringLiteral("document"));
}

TEST(XmlRulesTest, CleanUpAndFinish)
{
    EXPECT_EQ(normalizeText(QStringLiteral("a\u00a0\u00a0\u00a0b  c\n\n\n\n\nd\t\te ")), QStringLiteral("a b c\n\nd\t\te"));
    EXPECT_EQ(normalizeText(QStringLiteral(" \t\n \n")), QString());
    try {
        finishText(QStringLiteral(" \n\t"), QStringLiteral("/x/book.fb2"));
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.kind(), Error::Kind::noReadableText);
        EXPECT_EQ(error.detail(), QStringLiteral("no readable values found in book.fb2"));
    }
    EXPECT_EQ(sortPartNames({QStringLiteral("sheet10.xml"), QStringLiteral("header1.xml"), QStringLiteral("sheet2.xml"),
                             QStringLiteral("Footer1.xml"), QStringLiteral("SHEET2.xml"), QStringLiteral("sheet02.xml")}),
              QStringList({QStringLiteral("Footer1.xml"), QStringLiteral("header1.xml"), QStringLiteral("sheet2.xml"),
                           QStringLiteral("SHEET2.xml"), QStringLiteral("sheet02.xml"), QStringLiteral("sheet10.xml")}));
}

TEST(XmlRulesTest, BrokenXmlIsCorruptWithTheParsersMessage)
{
    try {
        parseXML("<a><b></a>", QStringLiteral("part.xml"));
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.kind(), Error::Kind::corrupt);
        EXPECT_TRUE(error.detail().startsWith(QStringLiteral("invalid XML in part.xml: "))) << error.detail().toStdString();
        EXPECT_GT(error.detail().size(), QStringLiteral("invalid XML in part.xml: ").size());
    }
    // The declared encoding is the parser's: Windows-1251 bytes read as Cyrillic.
    const XmlDocument cyrillic =
        parseXML("<?xml version=\"1.0\" encoding=\"windows-1251\"?><p>" + test::windows1251(QStringLiteral("Привет")) + "</p>",
                 QStringLiteral("c.xml"));
    EXPECT_EQ(collectText(cyrillic.node(), std::nullopt, {}, nullptr), QStringLiteral("Привет"));
}

long peakMemoryKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Every reader of XML or HTML: a result, or an error, never the secret or the expansion.
QString readOrError(const std::function<QString()>& read)
{
    try {
        return read();
    } catch (const Error& error) {
        EXPECT_TRUE(error.kind() == Error::Kind::corrupt || error.kind() == Error::Kind::extractionFailed
                    || error.kind() == Error::Kind::tooLarge)
            << error.detail().toStdString();
        return {};
    }
}

TEST(XmlRulesTest, HostileEntitiesAreNeitherLoadedNorExpanded)
{
    test::DocumentTestFiles files;
    const QString secret = files.write(QStringLiteral("secret.txt"), "TOP-SECRET-VALUE");
    const QByteArray external = "<?xml version=\"1.0\"?><!DOCTYPE w:p [<!ENTITY x SYSTEM \"file://" + secret.toUtf8()
                                + "\">]><w:p xmlns:w=\"urn:w\"><w:t>before &x; after</w:t></w:p>";
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    laughs += "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">";
    for (int level = 2; level <= 9; ++level)
        laughs += "<!ENTITY lol" + QByteArray::number(level) + " \"" + QByteArray("&lol" + QByteArray::number(level - 1) + ";").repeated(10) + "\">";
    laughs += "]><w:p xmlns:w=\"urn:w\"><w:t>&lol9;</w:t></w:p>";
    QByteArray externalHtml = external;
    externalHtml.replace("<w:p xmlns:w=\"urn:w\"><w:t>", "<html><body><p>").replace("</w:t></w:p>", "</p></body></html>");

    const long memoryBefore = peakMemoryKilobytes();
    for (const QByteArray* hostile : std::initializer_list<const QByteArray*>{&external, &laughs, &externalHtml}) {
        QElapsedTimer timer;
        timer.start();
        const std::vector<std::function<QString()>> readers = {
            [&] { return collectText(parseXML(*hostile, QStringLiteral("h.xml")).node(), std::nullopt, {}, nullptr); },
            [&] { return DocumentExtractor::wordXmlToText(*hostile, QStringLiteral("h.wordml")); },
            [&] { return DocumentExtractor::htmlToText(*hostile, QStringLiteral("h.html")); },
            [&] { return DocumentExtractor::extractText(files.write(QStringLiteral("h.xhtml"), *hostile)); },
        };
        for (const auto& read : readers) {
            const QString text = readOrError(read);
            EXPECT_FALSE(text.contains(QStringLiteral("TOP-SECRET"))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("lollol"))) << text.left(200).toStdString();
        }
        EXPECT_LT(timer.elapsed(), 1000);
    }
    EXPECT_LT(peakMemoryKilobytes() - memoryBefore, 64 * 1024);
}

} // namespace
} // namespace qm::DocumentArchiveExtractor
