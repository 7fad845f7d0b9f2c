// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/tools/office/OfficeDocumentWriters.h"

#include "base/AtomicFile.h"
#include "documents/repack/ZipWriter.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace qm::OfficeDocumentWriters {
namespace {

using DocumentRepacker::ZipWriterEntry;

constexpr auto declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr auto contentTypesNamespace = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr auto relationshipsNamespace = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr auto officeRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr auto wordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr auto sheetNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

QByteArray part(const QString& body)
{
    return QByteArray(declaration) + body.toUtf8();
}

QByteArray contentTypes(const QString& overrides)
{
    return part(u"<Types xmlns=\"%1\">"
                u"<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                u"<Default Extension=\"xml\" ContentType=\"application/xml\"/>%2</Types>"_qs.arg(
                    QLatin1String(contentTypesNamespace), overrides));
}

QByteArray relationships(const QString& type, const QString& target)
{
    return part(u"<Relationships xmlns=\"%1\"><Relationship Id=\"rId1\" Type=\"%2/%3\" Target=\"%4\"/>"
                u"</Relationships>"_qs.arg(QLatin1String(relationshipsNamespace), QLatin1String(officeRelationships),
                                           type, target));
}

QString paragraphXml(const QString& paragraph)
{
    if (paragraph.startsWith(u"# "))
        return u"<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:rPr><w:b/><w:sz w:val=\"32\"/></w:rPr>"
               u"<w:t xml:space=\"preserve\">"_qs
               + escapeXmlText(paragraph.mid(2)) + u"</w:t></w:r></w:p>"_qs;
    if (paragraph.startsWith(u"## "))
        return u"<w:p><w:r><w:rPr><w:b/><w:sz w:val=\"26\"/></w:rPr><w:t xml:space=\"preserve\">"_qs
               + escapeXmlText(paragraph.mid(3)) + u"</w:t></w:r></w:p>"_qs;
    return u"<w:p><w:r><w:t xml:space=\"preserve\">"_qs + escapeXmlText(paragraph) + u"</w:t></w:r></w:p>"_qs;
}

bool allowedInXml(char32_t code)
{
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF)
           || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

bool isLetterOrMark(char32_t code)
{
    switch (QChar::category(code)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

// Calls `visit` with every code point of the text; a lone surrogate is
// passed as itself (XML escaping then drops it).
template <typename Visit>
void forEachCodePoint(const QString& text, Visit visit)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar unit = text[i];
        if (unit.isHighSurrogate() && i + 1 < size && text[i + 1].isLowSurrogate()) {
            visit(QChar::surrogateToUcs4(unit, text[i + 1]));
            ++i;
        } else {
            visit(char32_t(unit.unicode()));
        }
    }
}

bool hasLetter(const QString& field)
{
    bool found = false;
    forEachCodePoint(field, [&](char32_t code) { found = found || isLetterOrMark(code); });
    return found;
}

bool isDigit(QChar unit)
{
    return unit >= u'0' && unit <= u'9';
}

// Optional sign, then digits with an optional fraction, or a fraction alone;
// no leading zero before another digit (so "007" stays text).
bool isPlainDecimal(const QString& text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const qsizetype integerStart = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    const qsizetype integerDigits = i - integerStart;
    if (integerDigits > 1 && text[integerStart] == u'0')
        return false;
    qsizetype fractionDigits = 0;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        const qsizetype fractionStart = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        fractionDigits = i - fractionStart;
    }
    return i == text.size() && integerDigits + fractionDigits > 0;
}

QString shortestNumber(double value)
{
    const double magnitude = std::fabs(value);
    const bool plain = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e16);
    QString text = QString::number(value, plain ? 'f' : 'e', QLocale::FloatingPointShortest);
    if (plain && !text.contains(u'.'))
        text += u".0"_qs;
    return text;
}

void writePackage(const QList<ZipWriterEntry>& entries, const QString& output)
{
    writeFileAtomically(output, DocumentRepacker::zipArchiveBytes(entries));
}

} // namespace

QString escapeXmlText(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    forEachCodePoint(text, [&](char32_t code) {
        switch (code) {
        case u'&':
            escaped += u"&amp;"_qs;
            break;
        case u'<':
            escaped += u"&lt;"_qs;
            break;
        case u'>':
            escaped += u"&gt;"_qs;
            break;
        case u'"':
            escaped += u"&quot;"_qs;
            break;
        default:
            if (!allowedInXml(code))
                break;
            if (QChar::requiresSurrogates(code)) {
                escaped += QChar(QChar::highSurrogate(code));
                escaped += QChar(QChar::lowSurrogate(code));
            } else {
                escaped += QChar(char16_t(code));
            }
        }
    });
    return escaped;
}

std::optional<QString> numberCellText(const QString& field)
{
    if (field.isEmpty() || hasLetter(field))
        return std::nullopt;
    QString decimal = field;
    const qsizetype comma = field.indexOf(u',');
    if (comma >= 0) {
        // "1,234" is a thousand written with a separator, not 1.234.
        const QStringView after = QStringView(field).sliced(comma + 1);
        const bool thousands = after.size() == 3 && std::all_of(after.begin(), after.end(), isDigit);
        if (field.count(u',') > 1 || field.contains(u'.') || thousands)
            return std::nullopt;
        decimal[comma] = u'.';
    }
    if (!isPlainDecimal(decimal))
        return std::nullopt;
    bool ok = false;
    const double value = decimal.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return shortestNumber(value);
}

QString spreadsheetColumnName(int index)
{
    QString name;
    int k = index;
    while (true) {
        name.prepend(QChar(u'A' + k % 26));
        if (k < 26)
            break;
        k = k / 26 - 1;
    }
    return name;
}

QByteArray docxDocumentPart(const QStringList& paragraphs)
{
    QString body;
    for (const QString& paragraph : paragraphs)
        body += paragraphXml(paragraph);
    return part(u"<w:document xmlns:w=\"%1\"><w:body>"_qs.arg(QLatin1String(wordNamespace)) + body
                + u"<w:sectPr/></w:body></w:document>"_qs);
}

QByteArray xlsxSheetPart(const SpreadsheetCSV::Rows& rows)
{
    QString body;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QString rowNumber = QString::number(r + 1);
        body += u"<row r=\""_qs + rowNumber + u"\">"_qs;
        const QStringList& fields = rows[r];
        for (qsizetype k = 0; k < fields.size(); ++k) {
            const QString reference = spreadsheetColumnName(int(k)) + rowNumber;
            if (const std::optional<QString> number = numberCellText(fields[k]))
                body += u"<c r=\""_qs + reference + u"\"><v>"_qs + *number + u"</v></c>"_qs;
            else
                body += u"<c r=\""_qs + reference + u"\" t=\"inlineStr\"><is><t xml:space=\"preserve\">"_qs
                        + escapeXmlText(fields[k]) + u"</t></is></c>"_qs;
        }
        body += u"</row>"_qs;
    }
    return part(u"<worksheet xmlns=\"%1\"><sheetData>"_qs.arg(QLatin1String(sheetNamespace)) + body
                + u"</sheetData></worksheet>"_qs);
}

void writeDocx(const QStringList& paragraphs, const QString& output)
{
    writePackage(
        {
            {u"[Content_Types].xml"_qs,
             contentTypes(u"<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                          u"vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"_qs)},
            {u"_rels/.rels"_qs, relationships(u"officeDocument"_qs, u"word/document.xml"_qs)},
            {u"word/document.xml"_qs, docxDocumentPart(paragraphs)},
        },
        output);
}

void writeXlsx(const SpreadsheetCSV::Rows& rows, const QString& output)
{
    const QByteArray workbook = part(
        u"<workbook xmlns=\"%1\" xmlns:r=\"%2\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>"
        u"</sheets></workbook>"_qs.arg(QLatin1String(sheetNamespace), QLatin1String(officeRelationships)));
    writePackage(
        {
            {u"[Content_Types].xml"_qs,
             contentTypes(u"<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
                          u"vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                          u"<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
                          u"vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"_qs)},
            {u"_rels/.rels"_qs, relationships(u"officeDocument"_qs, u"xl/workbook.xml"_qs)},
            {u"xl/workbook.xml"_qs, workbook},
            {u"xl/_rels/workbook.xml.rels"_qs, relationships(u"worksheet"_qs, u"worksheets/sheet1.xml"_qs)},
            {u"xl/worksheets/sheet1.xml"_qs, xlsxSheetPart(rows)},
        },
        output);
}

} // namespace qm::OfficeDocumentWriters
