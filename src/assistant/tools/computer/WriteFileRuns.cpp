// SPDX-License-Identifier: GPL-3.0-or-later
// write_file and fill_spreadsheet: new files from the model's text, each
// target checked by the path policy first.
#include "assistant/tools/computer/ComputerToolRuns.h"

#include "assistant/tools/AssistantToolProtocol.h"
#include "assistant/tools/computer/ComputerFileOperations.h"
#include "assistant/tools/computer/ComputerToolError.h"
#include "assistant/tools/computer/ComputerToolPaths.h"
#include "assistant/tools/office/OfficeDocumentWriters.h"
#include "assistant/tools/office/SpreadsheetCSV.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace qm::ComputerToolRuns {
namespace {

using SpreadsheetCSV::Rows;

// The part after the last dot, in lower case and without the dot: "A.TAR.GZ" gives "gz". A name
// without a dot gives an empty string, which the callers treat as no extension.
QString extensionOf(const QString& path)
{
    return QFileInfo(path).suffix().toLower();
}

// A bare name such as "notes.md" goes to the default folder. One with a slash or a leading ~ is
// taken as a path, so "sub/notes.md" is resolved and not placed under that folder.
QString writeLocation(const QString& pathArgument)
{
    if (pathArgument.contains(u'/') || pathArgument.startsWith(u'~'))
        return resolveToolPath(pathArgument);
    return defaultWriteFolder() + u'/' + pathArgument;
}

// The format asked for, else the location's extension, else Markdown.
QString writeFormat(const AssistantToolCall& call, const QString& location)
{
    // The extension counts just when no format was given. Lower-casing lets "DOCX" match the
    // comparisons in writeByFormat.
    const QString format =
        AssistantToolProtocol::readToolArgument(call.args, u"format"_qs).value_or(extensionOf(location)).toLower();
    return format.isEmpty() ? u"md"_qs : format;
}

// Paragraphs end at blank lines; a single line break stays inside its paragraph. Trimming also
// takes off a line break left over from three in a row: "a\n\n\n# T" gives "a" and "# T", and
// paragraphXml can then see the heading mark at the start.
QStringList docxParagraphs(const QString& content)
{
    QStringList paragraphs;
    for (const QString& piece : content.split(u"\n\n"_qs)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            paragraphs.append(trimmed);
    }
    return paragraphs;
}

// docx and xlsx become packages. CSV is parsed and formatted again, so what is written has the
// form formatCSV gives it and not the model's own. Any other format, known or not, is written as
// the text stands.
void writeByFormat(const QString& location, const QString& format, const QString& content)
{
    if (format == u"docx")
        OfficeDocumentWriters::writeDocx(docxParagraphs(content), location);
    else if (format == u"xlsx")
        OfficeDocumentWriters::writeXlsx(SpreadsheetCSV::parseCSV(content, u','), location);
    else if (format == u"csv")
        ComputerFileOperations::writeTextAtomically(location,
                                                    SpreadsheetCSV::formatCSV(SpreadsheetCSV::parseCSV(content, u',')));
    else
        ComputerFileOperations::writeTextAtomically(location, content);
}

// Rows may differ in length: rows of 2 and 3 cells give 3, and no rows give 0.
qsizetype widestRow(const Rows& rows)
{
    qsizetype widest = 0;
    for (const QStringList& row : rows)
        widest = std::max(widest, row.size());
    return widest;
}

} // namespace

// Only names the folder. runWriteFile creates it when a file is about to go there.
QString defaultWriteFolder()
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)) + u"/Quillmarsh"_qs;
}

// The final path of the new file, worked out in one place for the approval card and for
// runWriteFile. It touches no file, so the card can ask for it before the user has agreed.
std::optional<QString> writeFileTarget(const AssistantToolCall& call)
{
    const std::optional<QString> pathArgument = AssistantToolProtocol::readToolArgument(call.args, u"path"_qs);
    if (!pathArgument)
        return std::nullopt;
    QString location = writeLocation(*pathArgument);
    const QString format = writeFormat(call, location);
    // The extension is added, not exchanged: "report.txt" with format docx becomes
    // "report.txt.docx", and "notes" without a format becomes "notes.md".
    if (extensionOf(location) != format)
        location += u'.' + format;
    return location;
}

QString runWriteFile(const AssistantToolCall& call)
{
    const std::optional<QString> pathArgument = AssistantToolProtocol::readToolArgument(call.args, u"path"_qs);
    const std::optional<QString> content = AssistantToolProtocol::readToolArgument(call.args, u"content"_qs);
    if (!pathArgument || !content)
        throw ComputerToolError::message(u"path and content are required"_qs);
    // Taken from the location before an extension is added, just as writeFileTarget does it, so
    // the content and the file name follow the same format.
    const QString format = writeFormat(call, writeLocation(*pathArgument));
    // writeFileTarget is empty only for a missing path, which was refused above, so it can be
    // dereferenced here.
    const QString location = *writeFileTarget(call);
    // The policy check has to come before createFolders, or a refused path could still leave new
    // folders behind.
    checkToolPathAllowed(location);
    ComputerFileOperations::createFolders(QFileInfo(location).path());
    writeByFormat(location, format, *content);
    // The size is read back from the disk. If that fails the message shows a size of zero, but the
    // run still counts as done.
    const qint64 size = ComputerFileOperations::fileSize(location).value_or(0);
    return u"Saved "_qs + location + u" ("_qs + ComputerFileOperations::formattedSize(size)
           + u"). Tell the user the path; open_item can reveal it."_qs;
}

// The new file lies beside the original. "/d/sales.v2.xls" keeps all but its last extension and
// gives "/d/sales.v2 (filled).xlsx".
std::optional<QString> filledSpreadsheetTarget(const AssistantToolCall& call)
{
    const std::optional<QString> pathArgument = AssistantToolProtocol::readToolArgument(call.args, u"path"_qs);
    if (!pathArgument)
        return std::nullopt;
    const QString original = resolveToolPath(*pathArgument);
    const QString requested =
        AssistantToolProtocol::readToolArgument(call.args, u"format"_qs).value_or(extensionOf(original)).toLower();
    // A tsv request is written as csv, and anything that is neither csv nor tsv becomes xlsx.
    const QString format = requested == u"csv" || requested == u"tsv" ? u"csv"_qs : u"xlsx"_qs;
    const QFileInfo info(original);
    return info.path() + u'/' + info.completeBaseName() + u" (filled)."_qs + format;
}

// Writes the rows it is given to a second file. The original has to exist but its cells are not
// read here, so whatever is missing from `rows` is missing from the result.
QString runFillSpreadsheet(const AssistantToolCall& call)
{
    const std::optional<QString> pathArgument = AssistantToolProtocol::readToolArgument(call.args, u"path"_qs);
    const std::optional<QString> rowsText = AssistantToolProtocol::readToolArgument(call.args, u"rows"_qs);
    if (!pathArgument || !rowsText)
        throw ComputerToolError::message(u"path and rows are required"_qs);
    const QString original = resolveToolPath(*pathArgument);
    if (!ComputerFileOperations::itemExists(original))
        throw ComputerToolError::notFound(original);
    const Rows rows = SpreadsheetCSV::parseCSV(*rowsText, u',');
    // Tested before the output is named or written, so empty rows do not leave an empty sheet.
    if (rows.isEmpty())
        throw ComputerToolError::message(u"rows is empty"_qs);
    const QString output = *filledSpreadsheetTarget(call);
    checkToolPathAllowed(output);
    // The target's extension is xlsx or csv and nothing else, so it decides the writer without
    // looking at `format` again.
    if (extensionOf(output) == u"xlsx")
        OfficeDocumentWriters::writeXlsx(rows, output);
    else
        ComputerFileOperations::writeTextAtomically(output, SpreadsheetCSV::formatCSV(rows));
    return u"Saved "_qs + output + u" — "_qs + QString::number(rows.size()) + u" rows × "_qs
           + QString::number(widestRow(rows)) + u" columns. The original was left untouched."_qs;
}

} // namespace qm::ComputerToolRuns
