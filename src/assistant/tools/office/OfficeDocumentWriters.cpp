// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/tools/office/OfficeDocumentWriters.h"

#include "base/AtomicFile.h"
#include "documents/repack/ZipWriter.h"

#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace qm::OfficeDocumentWriters {
namespace {

using DocumentRepacker::ZipWriterEntry;

constexpr auto declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr auto contentTypesNamespace = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr auto relationshipsNamespace = "http://schemas.openxmlformats.org/package/2006/relationships";
// Used in two roles: as the start of each relationship's type, and as the "r" namespace of the
// workbook.
constexpr auto officeRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr auto wordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr auto sheetNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// The body is encoded as UTF-8 because the declaration in front of it says so.
QByteArray part(const QString& body)
{
    return QByteArray(declaration) + body.toUtf8();
}

// The defaults cover files by extension; `overrides` names the parts that need a type of their
// own. It is inserted as markup without escaping, so it must be well-formed XML.
QByteArray contentTypes(const QString& overrides)
{
    return part(u"<Types xmlns=\"%1\">"
                u"<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                u"<Default Extension=\"xml\" ContentType=\"application/xml\"/>%2</Types>"_qs.arg(
                    QLatin1String(contentTypesNamespace), overrides));
}

// A relationship part with a single entry. Its id is fixed as rId1, which the sheet element in
// writeXlsx refers to. The target is relative to the folder of the owning part:
// "worksheets/sheet1.xml" seen from xl/workbook.xml is /xl/worksheets/sheet1.xml.
QByteArray relationships(const QString& type, const QString& target)
{
    return part(u"<Relationships xmlns=\"%1\"><Relationship Id=\"rId1\" Type=\"%2/%3\" Target=\"%4\"/>"
                u"</Relationships>"_qs.arg(QLatin1String(relationshipsNamespace), QLatin1String(officeRelationships),
                                           type, target));
}

// One paragraph as WordprocessingML. "# " and "## " make headings; "### x" and "#tag" match
// neither and stay plain text with their marks.
QString paragraphXml(const QString& paragraph)
{
    // Bold and size are set on the run itself because the package has no styles part to define
    // Heading1. Sizes are in half-points, so 32 is 16 pt and the 26 below is 13 pt.
    if (paragraph.startsWith(u"# "))
        return u"<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:rPr><w:b/><w:sz w:val=\"32\"/></w:rPr>"
               u"<w:t xml:space=\"preserve\">"_qs
               + escapeXmlText(paragraph.mid(2)) + u"</w:t></w:r></w:p>"_qs;
    if (paragraph.startsWith(u"## "))
        return u"<w:p><w:r><w:rPr><w:b/><w:sz w:val=\"26\"/></w:rPr><w:t xml:space=\"preserve\">"_qs
               + escapeXmlText(paragraph.mid(3)) + u"</w:t></w:r></w:p>"_qs;
    // Without xml:space="preserve" a reader may drop spaces at the ends of the text.
    return u"<w:p><w:r><w:t xml:space=\"preserve\">"_qs + escapeXmlText(paragraph) + u"</w:t></w:r></w:p>"_qs;
}

// The characters XML 1.0 permits. Most control codes, the surrogates and U+FFFE and U+FFFF fall
// outside, and even an escaped form of them would make the part ill-formed, so the callers drop
// them.
bool allowedInXml(char32_t code)
{
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF)
           || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// Calls `visit` with every code point of the text; a lone surrogate is
// passed as itself (XML escaping then drops it).
template <typename Visit>
void forEachCodePoint(const QString& text, Visit visit)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar unit = text[i];
        // The bound is tested before the next unit is read, so a high surrogate at the very end is
        // passed on alone.
        if (unit.isHighSurrogate() && i + 1 < size && text[i + 1].isLowSurrogate()) {
            visit(QChar::surrogateToUcs4(unit, text[i + 1]));
            // Steps over the low half, which would otherwise be visited a second time as a lone
            // surrogate.
            ++i;
        } else {
            visit(char32_t(unit.unicode()));
        }
    }
}

// ASCII digits only. QChar::isDigit would also accept the digits of other scripts.
bool isDigit(QChar unit)
{
    return unit >= u'0' && unit <= u'9';
}

// Optional sign, then digits with an optional fraction, or a fraction alone;
// no leading zero before another digit (so "007" stays text).
bool isPlainDecimal(std::string_view text)
{
    size_t i = 0;
    // Checks the bound itself, so the loops below can run up to the end of the text, and an empty
    // text or a lone sign needs no special case.
    const auto digitAt = [&](size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const size_t integerStart = i;
    while (digitAt(i))
        ++i;
    const size_t integerDigits = i - integerStart;
    // "0" and "0.5" have one digit before the point and pass; "007" has three and is refused,
    // which keeps codes and phone numbers as they were typed.
    if (integerDigits > 1 && text[integerStart] == '0')
        return false;
    size_t fractionDigits = 0;
    if (i < text.size() && text[i] == '.') {
        const size_t fractionStart = ++i;
        while (digitAt(i))
            ++i;
        fractionDigits = i - fractionStart;
    }
    // The whole text must be used up and hold at least one digit. "5." and ".5" pass; "", "-" and
    // "." have no digit, and "1-2" stops at its second character.
    return i == text.size() && integerDigits + fractionDigits > 0;
}

// The number cell text of a field into `out` (64 bytes are enough for any
// double), or none when the field is text. The sheet writer calls it for
// every cell, so it allocates nothing.
std::optional<std::string_view> numberText(const QString& field, char* out, size_t outSize)
{
    // Only signs, digits and one point or comma can make a number, so a
    // field holding a letter, a space or anything else is text.
    std::string decimal;
    decimal.reserve(size_t(field.size()));
    // Position of the last comma, or -1 when there is none.
    qsizetype comma = -1;
    qsizetype commas = 0;
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char16_t unit = field[i].unicode();
        const bool allowed = (unit >= u'0' && unit <= u'9') || unit == u'+' || unit == u'-' || unit == u'.';
        if (unit == u',') {
            comma = i;
            ++commas;
        } else if (!allowed) {
            return std::nullopt;
        }
        // A comma is turned into a point because from_chars reads a point whatever the locale:
        // "3,5" becomes "3.5".
        decimal += unit == u',' ? '.' : char(unit);
    }
    if (comma >= 0) {
        // "1,234" is a thousand written with a separator, not 1.234.
        const QStringView after = QStringView(field).sliced(comma + 1);
        const bool thousands = after.size() == 3 && std::all_of(after.begin(), after.end(), isDigit);
        // "1,2,3" has two commas, "1.234,5" mixes both marks and "1,234" has three digits after
        // its comma, so all three stay text. "3,5" goes on as a number.
        if (commas > 1 || field.contains(u'.') || thousands)
            return std::nullopt;
    }
    if (!isPlainDecimal(decimal))
        return std::nullopt;
    std::string_view digits(decimal);
    // isPlainDecimal has accepted the text, so it holds at least one digit and front() is valid.
    if (digits.front() == '+')
        digits.remove_prefix(1); // from_chars reads no plus sign
    double value = 0;
    const auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A value beyond the range of a double, such as a field of 400 nines, ends here and stays
    // text.
    if (failure != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
        return std::nullopt;
    // The shortest text that reads back to the same double: plain, with ".0"
    // on whole values, in the usual range; exponent form far outside it.
    const double magnitude = std::fabs(value);
    // Zero is named separately because it lies below the lower bound. The bounds keep 0.0001 plain
    // and put 1e16 in exponent form.
    const bool plain = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e16);
    // Two bytes are held back for the ".0" below. "42" ends as "42.0", "3,50" as "3.5", and a 1
    // with twenty zeros as "1e+20".
    const auto written =
        std::to_chars(out, out + outSize - 2, value, plain ? std::chars_format::fixed : std::chars_format::scientific);
    char* last = written.ptr;
    if (plain && std::find(out, last, '.') == last) {
        *last++ = '.';
        *last++ = '0';
    }
    // The view points into the caller's buffer, so it must be used or copied before the next call
    // writes there.
    return std::string_view(out, size_t(last - out));
}

// The archive is complete in memory before the output is touched.
void writePackage(const QList<ZipWriterEntry>& entries, const QString& output)
{
    writeUserFileAtomically(output, DocumentRepacker::zipArchiveBytes(entries));
}

} // namespace

// Escapes text for element content and for attributes in double quotes. Code points that XML does
// not allow are left out without notice, so the result can be shorter than the input.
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
            // Code points above U+FFFF take two UTF-16 units, so the pair that forEachCodePoint
            // joined is split again here.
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

namespace {

// Writes one code point as one to four bytes: é (U+00E9) becomes C3 A9, and € (U+20AC) becomes E2
// 82 AC. Surrogates are not filtered here; the caller does that with allowedInXml.
void appendUtf8(QByteArray& out, char32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// escapeXmlText straight into UTF-8, for the sheet's many cells.
void appendEscapedUtf8(QByteArray& out, const QString& text)
{
    // Most cells need no escaping: they go over in one conversion.
    const bool plain = std::all_of(text.begin(), text.end(), [](QChar unit) {
        const char16_t code = unit.unicode();
        // Everything below 0x20 takes the slow way, so a cell with a line break does too and keeps
        // it there. Units from 0xD800 up go the same way, because surrogates have to be paired or
        // dropped.
        return code >= 0x20 && code < 0xD800 && code != u'&' && code != u'<' && code != u'>' && code != u'"';
    });
    if (plain) {
        out += text.toUtf8();
        return;
    }
    forEachCodePoint(text, [&](char32_t code) {
        switch (code) {
        case u'&':
            out += "&amp;";
            break;
        case u'<':
            out += "&lt;";
            break;
        case u'>':
            out += "&gt;";
            break;
        case u'"':
            out += "&quot;";
            break;
        default:
            if (allowedInXml(code))
                appendUtf8(out, code);
        }
    });
}

} // namespace

// The same rule as the sheet writer's, as a QString. The text is copied out because the buffer
// ends with this call.
std::optional<QString> numberCellText(const QString& field)
{
    char buffer[64];
    const std::optional<std::string_view> text = numberText(field, buffer, sizeof buffer);
    if (!text)
        return std::nullopt;
    return QString::fromLatin1(text->data(), qsizetype(text->size()));
}

// Column letters for an index from 0, which must not be negative: 0 is A, 25 is Z, 26 is AA, 701
// is ZZ and 702 is AAA. The letters are found from the last to the first, hence the prepend.
QString spreadsheetColumnName(int index)
{
    QString name;
    int k = index;
    while (true) {
        name.prepend(QChar(u'A' + k % 26));
        if (k < 26)
            break;
        // The minus one is there because this count has no zero digit. For 26 the last letter is A
        // and 26 / 26 - 1 = 0 gives another A; without it the name would be BA.
        k = k / 26 - 1;
    }
    return name;
}

QByteArray docxDocumentPart(const QStringList& paragraphs)
{
    QString body;
    for (const QString& paragraph : paragraphs)
        body += paragraphXml(paragraph);
    // arg() runs on the opening tag alone and the body is joined on afterwards, so a "%1" in the
    // user's text is not taken for a placeholder.
    return part(u"<w:document xmlns:w=\"%1\"><w:body>"_qs.arg(QLatin1String(wordNamespace)) + body
                + u"<w:sectPr/></w:body></w:document>"_qs);
}

QByteArray xlsxSheetPart(const SpreadsheetCSV::Rows& rows)
{
    // Built straight as UTF-8: a filled sheet may hold a hundred thousand cells.
    QByteArray xml = QByteArray(declaration) + "<worksheet xmlns=\"" + sheetNamespace + "\"><sheetData>";
    // Column names are the same in every row, so they are made once and the list grows when a
    // wider row turns up.
    std::vector<QByteArray> columns;
    char buffer[64];
    for (qsizetype r = 0; r < rows.size(); ++r) {
        // Row numbers in a sheet start at 1, so the second field of the first row gets the
        // reference B1.
        const QByteArray rowNumber = QByteArray::number(r + 1);
        xml += "<row r=\"" + rowNumber + "\">";
        const QStringList& fields = rows[r];
        while (columns.size() < size_t(fields.size()))
            columns.push_back(spreadsheetColumnName(int(columns.size())).toLatin1());
        for (qsizetype k = 0; k < fields.size(); ++k) {
            xml += "<c r=\"";
            xml += columns[size_t(k)];
            xml += rowNumber;
            // `number` looks into the shared buffer and is appended before the next field
            // overwrites it.
            if (const std::optional<std::string_view> number = numberText(fields[k], buffer, sizeof buffer)) {
                xml += "\"><v>";
                xml += QByteArrayView(number->data(), qsizetype(number->size()));
                xml += "</v></c>";
            } else {
                // The text is stored in the cell itself, so the package needs no shared strings
                // part. Empty fields come this way too, as cells with empty text.
                xml += "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">";
                appendEscapedUtf8(xml, fields[k]);
                xml += "</t></is></c>";
            }
        }
        xml += "</row>";
    }
    xml += "</sheetData></worksheet>";
    return xml;
}

// Writes the smallest package this writer needs: content types, the root relationship and the
// document. The name word/document.xml appears in all three entries and has to agree, or a reader
// cannot find the text.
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
    // The r:id here must be the id that relationships() writes into xl/_rels/workbook.xml.rels,
    // for that is how the sheet's name leads to its part.
    const QByteArray workbook = part(
        u"<workbook xmlns=\"%1\" xmlns:r=\"%2\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>"
        u"</sheets></workbook>"_qs.arg(QLatin1String(sheetNamespace), QLatin1String(officeRelationships)));
    // The chain runs from _rels/.rels to the workbook and from its own relationships to
    // sheet1.xml. Renaming a part means changing its entry, its override and the relationship that
    // points to it.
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
