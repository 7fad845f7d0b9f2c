// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The report of a structured document recogniser for one page (title,
// tables, lists, paragraphs, each with its normalised region, y pointing up),
// turned into plain text with light Markdown. Linux has no such recogniser
// yet; the conversion is kept for one that reports pages this way.
namespace qm::StructuredDocumentOCR {

struct PageReport {
    struct TextElement {
        QString transcript;
        QRectF box;
    };
    struct Table {
        QList<QStringList> rows; // each cell's transcript
        QRectF box;
    };
    struct ListItem {
        QString itemString;
        QString markerString;
        QString contentText;
    };
    struct List {
        QList<ListItem> items;
        QRectF box;
    };

    std::optional<TextElement> title;
    QList<Table> tables;
    QList<List> lists;
    QList<TextElement> paragraphs;
    QString text; // the whole page's transcript
};

QString documentText(const QList<PageReport>& pages);
QString pageText(const PageReport& page);
QString markdownTable(const QList<QStringList>& rows);
QStringList markdownTableCells(const QStringList& row, qsizetype width);
QString listText(const QList<std::pair<QString, QString>>& items);

} // namespace qm::StructuredDocumentOCR
