// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/repack/TextFormatWriters.h"

#include <QStringList>

namespace qm::DocumentRepacker {

namespace {

bool allowedInXml(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// Escaped for XML and HTML text; characters XML 1.0 cannot hold are dropped,
// so the output stays well-formed whatever the translation produced.
QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const char32_t c : text.toUcs4()) {
        if (!allowedInXml(c))
            continue;
        switch (c) {
        case U'&': out += QStringLiteral("&amp;"); break;
        case U'<': out += QStringLiteral("&lt;"); break;
        case U'>': out += QStringLiteral("&gt;"); break;
        case U'"': out += QStringLiteral("&quot;"); break;
        default: out += QString::fromUcs4(&c, 1);
        }
    }
    return out;
}

QStringList paragraphs(const QString& text)
{
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return unified.split(u'\n');
}

QString wordParagraphs(const QString& text)
{
    QString body;
    for (const QString& paragraph : paragraphs(text))
        body += QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\">") + escaped(paragraph)
                + QStringLiteral("</w:t></w:r></w:p>");
    return body;
}

} // namespace

QByteArray htmlDocument(const QString& text, bool xhtml)
{
    QString body;
    for (const QString& paragraph : paragraphs(text))
        body += QStringLiteral("<p>") + escaped(paragraph) + QStringLiteral("</p>\n");
    const QString head = xhtml ? QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>"
                                                "<meta charset=\"UTF-8\"/><title></title></head><body>\n")
                               : QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"UTF-8\">"
                                                "<title></title></head><body>\n");
    return (head + body + QStringLiteral("</body></html>\n")).toUtf8();
}

QByteArray rtfDocument(const QString& text)
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}}\\f0\\fs22\n";
    for (const QString& paragraph : paragraphs(text)) {
        for (const QChar c : paragraph) {
            const char16_t unit = c.unicode();
            if (unit == u'\\' || unit == u'{' || unit == u'}') {
                out += '\\';
                out += char(unit);
            } else if (unit == u'\t') {
                out += "\\tab ";
            } else if (unit >= 0x20 && unit < 0x80) {
                out += char(unit);
            } else if (unit >= 0x80) {
                // Each UTF-16 unit as a signed 16-bit number, "?" for readers without Unicode.
                out += "\\u" + QByteArray::number(qint16(unit)) + '?';
            }
        }
        out += "\\par\n";
    }
    return out + "}\n";
}

QByteArray wordXmlDocument(const QString& text)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                           "<?mso-application progid=\"Word.Document\"?>\n"
                           "<w:wordDocument xmlns:w=\"http://schemas.microsoft.com/office/word/2003/wordml\"><w:body>")
            + wordParagraphs(text) + QStringLiteral("</w:body></w:wordDocument>\n"))
        .toUtf8();
}

QList<ZipWriterEntry> docxPackage(const QString& text)
{
    const QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
    const QByteArray relationships =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"word/document.xml\"/></Relationships>";
    const QByteArray document =
        (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>")
         + wordParagraphs(text) + QStringLiteral("</w:body></w:document>"))
            .toUtf8();
    return {{QStringLiteral("[Content_Types].xml"), types},
            {QStringLiteral("_rels/.rels"), relationships},
            {QStringLiteral("word/document.xml"), document}};
}

QList<ZipWriterEntry> odtPackage(const QString& text)
{
    const QByteArray manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
        "manifest:version=\"1.2\">"
        "<manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
        "</manifest:manifest>";
    QString body;
    for (const QString& paragraph : paragraphs(text))
        body += QStringLiteral("<text:p>") + escaped(paragraph) + QStringLiteral("</text:p>");
    const QByteArray content =
        (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
                        "<office:body><office:text>")
         + body + QStringLiteral("</office:text></office:body></office:document-content>"))
            .toUtf8();
    return {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text", true},
            {QStringLiteral("META-INF/manifest.xml"), manifest},
            {QStringLiteral("content.xml"), content}};
}

} // namespace qm::DocumentRepacker
