// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents/xml/XmlStreamHandler.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace qm::DocumentArchiveExtractor {

// The text blocks of a streamed part, as collectText reads each block of a
// tree: a block (an element named in `blocks`) holds the text below it, a
// break element gives "\t" (a name holding "tab") or "\n" and nothing of its
// own content, a paragraph or heading ("p", "h") nested in a block is left to
// its own turn. Each block is cleaned with normalizeText; the non-empty ones
// are joined by line feeds in the order in which they start.
//
// An OpenDocument table cell ("table-cell", when `cellValues`) with no
// paragraph or heading below it is a block whose text is the first of its
// value attributes ("string-value", "value", "date-value", "time-value",
// "boolean-value"), cleaned.
//
// Finished blocks are joined as soon as no block is open, so memory stays
// the size of the joined text; that text is bounded by
// maximumConvertedTextLength (`full` past it).
class BlockTextCollector : public XmlStreamHandler {
public:
    BlockTextCollector(QSet<QString> blocks, QSet<QString> breaks, bool cellValues = false);

    void startElement(const QString& localName, const AttributeLookup& attribute) override;
    void endElement() override;
    void characters(QStringView text) override;
    bool full() const override;

    // The joined blocks so far.
    const QString& text() const { return m_text; }

private:
    struct Frame {
        qsizetype receiversBefore = 0;
        bool opensBlock = false;
        bool isBreak = false;
        bool isCell = false;
    };

    void append(QStringView text);
    void flush();

    const QSet<QString> m_blocks;
    const QSet<QString> m_breaks;
    const bool m_cellValues;
    std::vector<Frame> m_frames;
    // The texts of the blocks started since no block was open, in start order.
    QStringList m_pending;
    // Indices into m_pending of the open blocks, outermost first; those from
    // m_firstReceiver on take the text read now.
    std::vector<qsizetype> m_open;
    qsizetype m_firstReceiver = 0;
    // Indices into m_pending of the open table cells; those before
    // m_firstUnparagraphedCell have a paragraph below them.
    std::vector<qsizetype> m_cells;
    qsizetype m_firstUnparagraphedCell = 0;
    int m_insideBreak = 0;
    qsizetype m_held = 0;
    QString m_text;
};

} // namespace qm::DocumentArchiveExtractor
