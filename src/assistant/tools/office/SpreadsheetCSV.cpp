// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/tools/office/SpreadsheetCSV.h"

#include "base/text/Graphemes.h"

namespace qm::SpreadsheetCSV {
namespace {

// Converts between CSV text and rows of fields. Parsing is a small state machine over the clusters
// given by graphemeBoundaries, so a carriage return followed by a line feed arrives as one
// character and ends one row, not two. The separator is chosen by the caller when parsing, while
// formatting always joins with commas.
bool isLineBreak(QStringView character)
{
    return character == u"\n" || character == u"\r" || character == u"\r\n";
}

} // namespace

Rows parseCSV(const QString& text, QChar separator)
{
    Rows rows;
    QStringList row;
    QString field;
    bool inQuotes = false;
    const std::vector<qsizetype> bounds = graphemeBoundaries(text);
    const QStringView all(text);
    const QString separatorText(separator);
    // Two neighbouring boundaries enclose one character. The test adds to index because
    // subtracting from an unsigned size would wrap around for an empty list.
    for (size_t index = 0; index + 1 < bounds.size(); ++index) {
        const QStringView character = all.sliced(bounds[index], bounds[index + 1] - bounds[index]);
        if (inQuotes) {
            if (character == u"\"") {
                // Looks one character ahead, which needs a boundary at index + 2. In "a""b" the
                // quote after a sees another, adds one quote to the field and skips it, so quoting
                // stays on.
                const bool doubled = index + 2 < bounds.size()
                                     && all.sliced(bounds[index + 1], bounds[index + 2] - bounds[index + 1]) == u"\"";
                if (doubled) {
                    field += u'"';
                    ++index;
                } else {
                    inQuotes = false;
                }
            } else {
                field += character;
            }
        } else if (character == u"\"") {
            inQuotes = true;
        } else if (character == separatorText) {
            row.append(field);
            field.clear();
        } else if (isLineBreak(character)) {
            row.append(field);
            rows.append(row);
            row.clear();
            field.clear();
        } else {
            field += character;
        }
    }
    // Keeps a last row that has no line break: "a," leaves the row [a] and an empty field, giving
    // two fields. After a final line break both are empty and nothing is added.
    if (!field.isEmpty() || !row.isEmpty()) {
        row.append(field);
        rows.append(row);
    }
    return rows;
}

QString formatCSV(const Rows& rows)
{
    QString text;
    for (const QStringList& row : rows) {
        QStringList fields;
        fields.reserve(row.size());
        for (const QString& field : row) {
            if (field.contains(u',') || field.contains(u'"') || field.contains(u'\n')) {
                QString quoted = field;
                // Doubling comes before the outer quotes are added, or those would be doubled too.
                quoted.replace(u"\""_qs, u"\"\""_qs);
                fields.append(u'"' + quoted + u'"');
            } else {
                fields.append(field);
            }
        }
        text += fields.join(u',') + u'\n';
    }
    return text;
}

} // namespace qm::SpreadsheetCSV
