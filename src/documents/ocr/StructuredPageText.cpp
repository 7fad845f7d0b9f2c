// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/ocr/StructuredPageText.h"

#include "documents/ocr/ReadingOrder.h"

#include <QSet>

namespace qm::StructuredDocumentOCR {

namespace {

// The comparison key: white-space runs as one space, lower case.
QString comparisonKey(const QString& text)
{
    QStringList pieces;
    QString current;
    for (const QChar c : text) {
        if (c.isSpace()) {
            if (!current.isEmpty())
                pieces.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    if (!current.isEmpty())
        pieces.append(current);
    return pieces.join(u' ').toLower();
}

} // namespace

QStringList markdownTableCells(const QStringList& row, qsizetype width)
{
    QStringList cells;
    for (const QString& cell : row) {
        QString text = cell.trimmed();
        text.replace(QStringLiteral("|"), QStringLiteral("\\|"));
        text.replace(u'\n', u' ');
        cells.append(text);
    }
    while (cells.size() < width)
        cells.append(QString());
    return cells;
}

QString markdownTable(const QList<QStringList>& rows)
{
    QList<QStringList> kept;
    for (const QStringList& row : rows) {
        if (std::any_of(row.cbegin(), row.cend(), [](const QString& cell) { return !cell.trimmed().isEmpty(); }))
            kept.append(row);
    }
    if (kept.isEmpty())
        return {};
    qsizetype width = 1;
    for (const QStringList& row : std::as_const(kept))
        width = std::max(width, row.size());
    const auto line = [](const QStringList& cells) { return QStringLiteral("| ") + cells.join(QStringLiteral(" | ")) + QStringLiteral(" |"); };
    QStringList lines;
    lines.append(line(markdownTableCells(kept.front(), width)));
    lines.append(line(QStringList(width, QStringLiteral("---"))));
    for (qsizetype i = 1; i < kept.size(); ++i)
        lines.append(line(markdownTableCells(kept[i], width)));
    return lines.join(u'\n');
}

QString listText(const QList<std::pair<QString, QString>>& items)
{
    QStringList lines;
    for (const auto& [marker, text] : items) {
        const QString body = text.trimmed();
        if (body.isEmpty())
            continue;
        const QString trimmedMarker = marker.trimmed();
        lines.append((trimmedMarker.isEmpty() ? QString(QChar(0x2022)) : trimmedMarker) + u' ' + body);
    }
    return lines.join(u'\n');
}

QString pageText(const PageReport& page)
{
    QList<ReadingBlock> blocks;
    QSet<QString> seen;
    if (page.title) {
        const QString title = page.title->transcript.trimmed();
        if (!title.isEmpty()) {
            blocks.append({page.title->box, 0, QStringLiteral("# ") + title});
            seen.insert(comparisonKey(title));
        }
    }
    for (const PageReport::Table& table : page.tables) {
        QList<QStringList> rows;
        for (const QStringList& row : table.rows) {
            QStringList cells;
            for (const QString& cell : row) {
                const QString text = cell.trimmed();
                seen.insert(comparisonKey(text));
                cells.append(text);
            }
            rows.append(cells);
        }
        const QString rendered = markdownTable(rows);
        if (!rendered.isEmpty())
            blocks.append({table.box, 1, rendered});
    }
    for (const PageReport::List& list : page.lists) {
        QList<std::pair<QString, QString>> items;
        for (const PageReport::ListItem& item : list.items) {
            const QString text = item.itemString.trimmed();
            if (text.isEmpty())
                continue;
            seen.insert(comparisonKey(text));
            seen.insert(comparisonKey(item.contentText));
            items.append({item.markerString.trimmed(), text});
        }
        const QString rendered = listText(items);
        if (!rendered.isEmpty())
            blocks.append({list.box, 2, rendered});
    }
    for (const PageReport::TextElement& paragraph : page.paragraphs) {
        const QString text = paragraph.transcript.trimmed();
        const QString key = comparisonKey(text);
        if (key.isEmpty() || seen.contains(key))
            continue;
        blocks.append({paragraph.box, 3, text});
    }
    if (blocks.isEmpty())
        return page.text.trimmed();
    return orderedText(blocks, QStringLiteral("\n\n"));
}

QString documentText(const QList<PageReport>& pages)
{
    QStringList texts;
    for (const PageReport& page : pages) {
        const QString text = pageText(page);
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts.join(QStringLiteral("\n\n"));
}

} // namespace qm::StructuredDocumentOCR
