// SPDX-License-Identifier: GPL-3.0-or-later
// The values of an Excel package as text: a labelled block per worksheet, a
// line per row that holds a value, cells separated by tabs. Values are shown
// as stored; no number format is applied.
#include "documents/archive/PackageReaders.h"

#include "base/CancellationError.h"
#include "documents/archive/ZipArchive.h"
#include "documents/xml/DocumentXmlRules.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace qm::DocumentArchiveExtractor {

namespace {

const QSet<QString>& textElements()
{
    static const QSet<QString> set{QStringLiteral("t")};
    return set;
}

QStringList sharedStringTable(const QString& path, const ArchiveIndex& index, std::stop_token token)
{
    const QString part = QStringLiteral("xl/sharedStrings.xml");
    if (!index.entryNames.contains(part))
        return {};
    const XmlDocument document = parseXML(extractEntry(part, path, index, token), part);
    QStringList table;
    for (xmlNodePtr item : elementsNamed(QStringLiteral("si"), document.node()))
        table.append(normalizeText(collectText(item, textElements(), {}, nullptr)));
    return table;
}

xmlNodePtr firstChildElement(xmlNodePtr node, const QString& name)
{
    const QList<xmlNodePtr> found = elementsNamed(name, node);
    for (xmlNodePtr element : found) {
        if (element != node)
            return element;
    }
    return nullptr;
}

std::optional<QString> stringValue(xmlNodePtr element)
{
    if (!element || !element->children)
        return std::nullopt;
    return collectText(element, std::nullopt, {}, nullptr);
}

// A base-10 integer with an optional sign, in the 64-bit range.
std::optional<qint64> sharedIndex(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = (text.startsWith(u'+') ? text.mid(1) : text).toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QStringList worksheetLines(const XmlDocument& sheet, const QStringList& sharedStrings)
{
    QStringList lines;
    for (xmlNodePtr row : elementsNamed(QStringLiteral("row"), sheet.node())) {
        QStringList values;
        bool filled = false;
        for (xmlNodePtr cell = row->children; cell; cell = cell->next) {
            if (cell->type != XML_ELEMENT_NODE || localName(cell) != u"c")
                continue;
            const QString value = cellValue(cell, sharedStrings).value_or(QString());
            filled = filled || !value.trimmed().isEmpty();
            values.append(value);
        }
        if (filled)
            lines.append(values.join(u'\t'));
    }
    return lines;
}

} // namespace

std::optional<QString> cellValue(xmlNodePtr cell, const QStringList& sharedStrings)
{
    const QString type = attributeNamed(QStringLiteral("t"), cell).value_or(QString());
    if (type == u"inlineStr")
        return normalizeText(collectText(cell, textElements(), {}, nullptr));
    if (const std::optional<QString> stored = stringValue(firstChildElement(cell, QStringLiteral("v")))) {
        if (type == u"s") {
            const std::optional<qint64> position = sharedIndex(*stored);
            if (position && *position >= 0 && *position < sharedStrings.size())
                return sharedStrings.at(qsizetype(*position));
        }
        return normalizeText(*stored);
    }
    if (const std::optional<QString> formula = stringValue(firstChildElement(cell, QStringLiteral("f"))))
        return QStringLiteral("=") + *formula;
    return std::nullopt;
}

QString extractSpreadsheetText(const QString& path, std::stop_token token)
{
    validatePackage(path, QFileInfo(path).suffix(), token);
    const ArchiveIndex index = openArchive(path, token);
    const QStringList sharedStrings = sharedStringTable(path, index, token);
    static const QRegularExpression worksheet(QStringLiteral("^xl/worksheets/sheet\\d+\\.xml$"));
    QStringList sheets;
    for (const QString& name : index.entryNames) {
        if (worksheet.match(name).hasMatch())
            sheets.append(name);
    }
    QStringList blocks;
    int position = 0;
    for (const QString& part : sortPartNames(sheets)) {
        throwIfCancelled(token);
        ++position;
        const QStringList lines = worksheetLines(parseXML(extractEntry(part, path, index, token), part), sharedStrings);
        if (!lines.isEmpty())
            blocks.append(QStringLiteral("[Sheet %1]\n").arg(position) + lines.join(u'\n'));
    }
    return finishText(blocks.join(QStringLiteral("\n\n")), path);
}

} // namespace qm::DocumentArchiveExtractor
