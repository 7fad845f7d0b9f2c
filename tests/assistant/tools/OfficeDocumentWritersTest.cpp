// SPDX-License-Identifier: GPL-3.0-or-later
// The Word and Excel writers and the CSV reader and writer of the file tools.
#include "assistant/tools/office/OfficeDocumentWriters.h"
#include "assistant/tools/office/SpreadsheetCSV.h"
#include "support/OrdinaryUserScope.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

// Checks the writers at two levels: the exact text of single XML parts, cells and column names,
// and whole packages that Python opens as an independent reader, so python3 must be installed.
// Files go to an office folder in the home folder, made on demand by workFolder(). CSV reading and
// writing are tested apart and then as a round trip. The last test takes away write access to a
// folder to show that a failed write throws and leaves the earlier file unchanged.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace qm {
namespace {

using namespace OfficeDocumentWriters;
using SpreadsheetCSV::Rows;

// Can be called as often as needed, since mkpath also succeeds when the folder is already there.
QString workFolder()
{
    const QString folder = QDir::home().filePath(u"office"_qs);
    QDir().mkpath(folder);
    return folder;
}

// A file that cannot be opened gives empty bytes, just like an empty file, so a caller comparing
// contents must first make sure they are not empty.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opens the package with Python's zipfile and parses every part with
// xml.etree, printing each entry's name once, sorted; fails on anything else.
struct PackageCheck {
    int exitCode = -1;
    QString output;
};

// The path is passed as an argument and not pasted into the script, so it needs no quoting.
// testzip reads each entry and returns None when all checksums fit. A failed assertion or a part
// that does not parse ends Python with a nonzero exit code.
PackageCheck checkPackage(const QString& path)
{
    QProcess python;
    python.start(u"python3"_qs, {u"-c"_qs, u"import sys, zipfile, xml.etree.ElementTree as ET\n"
                                           u"z = zipfile.ZipFile(sys.argv[1])\n"
                                           u"assert z.testzip() is None\n"
                                           u"names = z.namelist()\n"
                                           u"assert len(names) == len(set(names))\n"
                                           u"for n in names: ET.fromstring(z.read(n))\n"
                                           u"print('\\n'.join(sorted(names)))\n"_qs,
                                 path});
    python.waitForFinished(30000);
    // Trimming removes the line break print adds at the end, so the names can be compared exactly.
    return {python.exitCode(), QString::fromUtf8(python.readAllStandardOutput()).trimmed()};
}

TEST(OfficeDocumentWritersTest, PackagesOpenAsZipAndEveryPartParses)
{
    const QString docx = workFolder() + u"/a.docx"_qs;
    const QString xlsx = workFolder() + u"/a.xlsx"_qs;
    // XML does not allow U+0001 even in escaped form, so a writer that let it through would
    // produce a part the parser rejects.
    writeDocx({u"# Title"_qs, u"Text & <tags> \u0001 \"q\""_qs}, docx);
    writeXlsx({{u"name"_qs, u"qty"_qs}, {u"apples\u0001"_qs, u"3"_qs}}, xlsx);

    const PackageCheck word = checkPackage(docx);
    EXPECT_EQ(word.exitCode, 0) << word.output.toStdString();
    EXPECT_EQ(word.output, u"[Content_Types].xml\n_rels/.rels\nword/document.xml"_qs);
    const PackageCheck excel = checkPackage(xlsx);
    EXPECT_EQ(excel.exitCode, 0) << excel.output.toStdString();
    EXPECT_EQ(excel.output, u"[Content_Types].xml\n_rels/.rels\nxl/_rels/workbook.xml.rels\nxl/workbook.xml\n"
                            u"xl/worksheets/sheet1.xml"_qs);
}

TEST(OfficeDocumentWritersTest, ParagraphsBecomeHeadingsSubHeadingsAndPlainText)
{
    // A heading needs one or two # signs followed by a space, so "#Tight" and "### Deep" stay
    // plain text with their signs. A line break inside an entry does not split it: "# Two\nlines"
    // is one heading.
    const QByteArray part = docxDocumentPart({u"# Title"_qs, u"## Part"_qs, u"Text & <tags>"_qs, u"#Tight"_qs,
                                              u"### Deep"_qs, u"# Two\nlines"_qs});
    // w:sz counts half points, so 32 is 16 pt and 26 is 13 pt. Only the main heading carries a
    // style; the sub-heading is just bold and larger.
    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
        "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:rPr><w:b/><w:sz w:val=\"32\"/></w:rPr>"
        "<w:t xml:space=\"preserve\">Title</w:t></w:r></w:p>"
        "<w:p><w:r><w:rPr><w:b/><w:sz w:val=\"26\"/></w:rPr><w:t xml:space=\"preserve\">Part</w:t></w:r></w:p>"
        "<w:p><w:r><w:t xml:space=\"preserve\">Text &amp; &lt;tags&gt;</w:t></w:r></w:p>"
        "<w:p><w:r><w:t xml:space=\"preserve\">#Tight</w:t></w:r></w:p>"
        "<w:p><w:r><w:t xml:space=\"preserve\">### Deep</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:rPr><w:b/><w:sz w:val=\"32\"/></w:rPr>"
        "<w:t xml:space=\"preserve\">Two\nlines</w:t></w:r></w:p>"
        "<w:sectPr/></w:body></w:document>";
    EXPECT_EQ(part, expected);
}

TEST(OfficeDocumentWritersTest, SheetCellsAreNumbersOrInlineStrings)
{
    // "3" becomes a number cell holding 3.0, and the rest are inline strings, so no separate part
    // for shared strings is needed. The empty row is still written, which keeps later rows at
    // their numbers.
    const QByteArray part = xlsxSheetPart({{u"name"_qs, u"qty"_qs}, {u"apples"_qs, u"3"_qs}, {}});
    EXPECT_EQ(part, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                               "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                               "<sheetData><row r=\"1\">"
                               "<c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">name</t></is></c>"
                               "<c r=\"B1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">qty</t></is></c></row>"
                               "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t xml:space=\"preserve\">apples</t></is>"
                               "</c><c r=\"B2\"><v>3.0</v></c></row><row r=\"3\"></row></sheetData></worksheet>"));
}

TEST(OfficeDocumentWritersTest, FieldsReadAsNumbersOnlyWhenUnambiguous)
{
    struct Case {
        QString field;
        // No value means that the field stays text.
        std::optional<QString> number;
    };
    // What follows the comma decides: in "1,2345" it is four digits, which cannot be a thousands
    // group, so the field reads as 1.2345. A single zero before the separator is fine, as in
    // "0,5".
    const std::vector<Case> cases{
        {u"1,5"_qs, u"1.5"_qs},
        {u"-2"_qs, u"-2.0"_qs},
        {u"2.25"_qs, u"2.25"_qs},
        {u"0,5"_qs, u"0.5"_qs},
        {u"1,2345"_qs, u"1.2345"_qs},
        {u"0.1"_qs, u"0.1"_qs},
        {u"1e5"_qs, std::nullopt},   // a letter
        {u" 7"_qs, std::nullopt},    // a leading space
        {u"12 kg"_qs, std::nullopt},
        {u""_qs, std::nullopt},
        // A thousands separator, not a decimal comma: 1234 read as 1.234 would be 1000× off.
        {u"1,234"_qs, std::nullopt},
        {u"1,234,567"_qs, std::nullopt},
        {u"1.234,5"_qs, std::nullopt},
        // A leading zero keeps codes and numbers with zeros in front as written.
        {u"007"_qs, std::nullopt},
        {u"-07"_qs, std::nullopt},
        {u"١٢"_qs, std::nullopt},
        {u"1e999"_qs, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numberCellText(c.field), c.number) << c.field.toStdString();
    // Large round numbers are written out and not shortened to an exponent such as 1e+05.
    EXPECT_EQ(numberCellText(u"100000"_qs), u"100000.0"_qs);
    // The text has to read back as exactly the same double.
    EXPECT_EQ(numberCellText(u"0.1"_qs)->toDouble(), 0.1);
}

TEST(OfficeDocumentWritersTest, ColumnNamesCarryOverLikeSpreadsheets)
{
    // There is no zero digit in these names. One letter covers the indexes 0 to 25, two letters
    // the next 26 × 26 = 676, up to 701, so 702 is the first with three.
    const std::vector<std::pair<int, QString>> cases{{0, u"A"_qs},   {25, u"Z"_qs},  {26, u"AA"_qs}, {27, u"AB"_qs},
                                                     {51, u"AZ"_qs}, {52, u"BA"_qs}, {701, u"ZZ"_qs},
                                                     {702, u"AAA"_qs}};
    for (const auto& [index, name] : cases)
        EXPECT_EQ(spreadsheetColumnName(index), name) << index;
}

TEST(OfficeDocumentWritersTest, EscapingDropsCharactersXmlDoesNotAllow)
{
    // U+0001, U+0008 and U+FFFE are dropped, while tab and line break are kept. The emoji takes
    // two UTF-16 units, so a filter that judged each unit alone would lose it.
    EXPECT_EQ(escapeXmlText(u"a\u0001b\u0008c\tline\nq\"'&\uFFFE\U0001F600"_qs),
              u"abc\tline\nq&quot;'&amp;\U0001F600"_qs);
}

TEST(OfficeDocumentWritersTest, CsvReadsQuotesLineBreaksAndEmptyFields)
{
    EXPECT_EQ(SpreadsheetCSV::parseCSV(u"a,\"b,c\",\"h\"\"i\"\nx"_qs, u','),
              (Rows{{u"a"_qs, u"b,c"_qs, u"h\"i"_qs}, {u"x"_qs}}));
    // A carriage return with a line feed is one line end, and the last one does not open an empty
    // row.
    EXPECT_EQ(SpreadsheetCSV::parseCSV(u"a,b\r\nc,d\r\n"_qs, u','), (Rows{{u"a"_qs, u"b"_qs}, {u"c"_qs, u"d"_qs}}));
    // A comma at the end of a line adds an empty field, an empty line is a row with one empty
    // field, and a lone carriage return also ends a row.
    EXPECT_EQ(SpreadsheetCSV::parseCSV(u"a,\n\nb\rc"_qs, u','),
              (Rows{{u"a"_qs, u""_qs}, {u""_qs}, {u"b"_qs}, {u"c"_qs}}));
    // With a tab as separator the comma is ordinary text, so ",x" after the closing quote joins
    // the same field.
    EXPECT_EQ(SpreadsheetCSV::parseCSV(u"\"multi\nline\",x\ty"_qs, u'\t'),
              (Rows{{u"multi\nline,x"_qs, u"y"_qs}}));
    EXPECT_TRUE(SpreadsheetCSV::parseCSV(u""_qs, u',').isEmpty());
}

TEST(OfficeDocumentWritersTest, CsvWritingQuotesOnlyWhatNeedsIt)
{
    EXPECT_EQ(SpreadsheetCSV::formatCSV({{u"a"_qs, u"b,c"_qs, u"x\"y"_qs}}), u"a,\"b,c\",\"x\"\"y\"\n"_qs);
    // The second row is written as an empty line and must come back as one empty field. The blanks
    // around "pad" must survive as well.
    const Rows rows{{u"l1\nl2"_qs, u" pad "_qs}, {u""_qs}};
    EXPECT_EQ(SpreadsheetCSV::parseCSV(SpreadsheetCSV::formatCSV(rows), u','), rows);
}

TEST(OfficeDocumentWritersTest, WritingOverReplacesAndAFailedWriteKeepsTheEarlierFile)
{
    const QString folder = workFolder() + u"/locked"_qs;
    QDir().mkpath(folder);
    const QString output = folder + u"/sheet.xlsx"_qs;
    writeXlsx({{u"old"_qs}}, output);
    // The second write meets an existing file and must replace it, so the bytes kept below are
    // those of "new".
    writeXlsx({{u"new"_qs}}, output);
    const QByteArray written = fileBytes(output);
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(checkPackage(output).exitCode, 0);

    // Root writes into any folder, so the writes run as an ordinary user, who
    // may pass through the home folder but not write into the locked one.
    for (const QString& open : {QDir::homePath(), workFolder()})
        ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0755), 0);
    // Mode 0555 still lets others read and enter the folder, but nobody without special rights can
    // create, rename or remove a file in it.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    {
        // The change of user ends with this block, so the permissions are restored and the file is
        // read as the original user.
        const test::OrdinaryUserScope ordinary;
        ASSERT_TRUE(ordinary.ok());
        EXPECT_ANY_THROW(writeXlsx({{u"newer"_qs}}, output));
        EXPECT_ANY_THROW(writeDocx({u"newer"_qs}, output));
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(fileBytes(output), written);
    // Hidden files are listed too, so a temporary file left behind by a failed write would show
    // up.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"sheet.xlsx"_qs});
}

} // namespace
} // namespace qm
