// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

namespace qm::SpreadsheetCSV {

// Rows of fields, first row first; rows may differ in length.
using Rows = QList<QStringList>;

// Reads CSV text one user-perceived character at a time. Double quotes open
// and close quoting wherever they stand (a doubled quote inside quotes is one
// quote); outside quotes the separator ends a field and a line feed, carriage
// return or both end the row. Fields are not trimmed; a final line break adds
// no empty row, a blank line in the middle adds a row of one empty field.
Rows parseCSV(const QString& text, QChar separator);

// Fields holding a comma, a double quote or a line feed are quoted with their
// quotes doubled; fields are joined with "," and rows with line feeds, and the
// text ends with one more line feed.
QString formatCSV(const Rows& rows);

} // namespace qm::SpreadsheetCSV
