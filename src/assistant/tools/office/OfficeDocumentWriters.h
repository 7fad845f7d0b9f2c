// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/tools/office/SpreadsheetCSV.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qm::OfficeDocumentWriters {

// Writes a minimal Word package (Office Open XML, Transitional) of the
// paragraphs: a paragraph starting "# " is a heading, "## " a sub-heading,
// anything else plain text. Writes a minimal Excel package of one sheet whose
// fields are number cells or inline strings. Both are packed by the
// application's ZIP writer beside the output and renamed over it only when
// complete, so a failed write keeps the earlier file. Throw AtomicWriteError.
void writeDocx(const QStringList& paragraphs, const QString& output);
void writeXlsx(const SpreadsheetCSV::Rows& rows, const QString& output);

// The parts that carry the content, as written into the packages.
QByteArray docxDocumentPart(const QStringList& paragraphs);
QByteArray xlsxSheetPart(const SpreadsheetCSV::Rows& rows);

// The letters of a column, from 0: A…Z, AA, AB, …
QString spreadsheetColumnName(int index);

// "&", "<", ">" and '"' as entities; characters XML 1.0 does not allow (most
// control characters, lone surrogates, U+FFFE and U+FFFF) are dropped, since a
// package holding one does not open.
QString escapeXmlText(const QString& text);

// The text of a number cell for a field, or none when the field is text: no
// letter, one optional decimal comma (not followed by exactly three digits,
// which is a thousands separator), no leading zero before another digit.
std::optional<QString> numberCellText(const QString& field);

} // namespace qm::OfficeDocumentWriters
