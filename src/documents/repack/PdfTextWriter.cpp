// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/repack/PdfTextWriter.h"

#include "base/AtomicFile.h"
#include "documents/repack/RepackError.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <memory>

namespace qm::DocumentRepacker {

namespace {

constexpr QSizeF pageSize{612, 792};
constexpr QSizeF textArea{512, 692};
constexpr qreal margin = 50;

// A writer at 72 dots per inch, so that layout units are points.
std::unique_ptr<QPdfWriter> pdfWriter(QBuffer& buffer)
{
    auto writer = std::make_unique<QPdfWriter>(&buffer);
    writer->setResolution(72);
    writer->setPageSize(QPageSize(pageSize, QPageSize::Point));
    writer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    return writer;
}

void layOut(QTextDocument& document, QPdfWriter& writer, const QString& text)
{
    document.documentLayout()->setPaintDevice(&writer);
    document.setDocumentMargin(0);
    QFont font(QStringLiteral("Inter"));
    font.setPointSizeF(11);
    document.setDefaultFont(font);
    document.setPageSize(textArea);
    document.setPlainText(text);
}

} // namespace

int pdfPageCount(const QString& text)
{
    if (text.isEmpty())
        return 0;
    QBuffer buffer;
    const std::unique_ptr<QPdfWriter> writer = pdfWriter(buffer);
    QTextDocument document;
    layOut(document, *writer, text);
    return document.pageCount();
}

void writePDF(const QString& text, const QString& output)
{
    if (text.isEmpty())
        throw Error::repackFailed(QStringLiteral("PDF generation produced no pages"));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const std::unique_ptr<QPdfWriter> writer = pdfWriter(buffer);
    QTextDocument document;
    layOut(document, *writer, text);
    const int pages = document.pageCount();
    if (pages > maximumPdfPages)
        throw Error::repackFailed(QStringLiteral("PDF would exceed %1 pages").arg(maximumPdfPages));
    QPainter painter(writer.get());
    if (!painter.isActive())
        throw Error::repackFailed(QStringLiteral("PDF page 1 could not be made"));
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !writer->newPage())
            throw Error::repackFailed(QStringLiteral("PDF page %1 could not be made").arg(page + 1));
        painter.fillRect(QRectF(QPointF(0, 0), pageSize), Qt::white);
        painter.save();
        painter.translate(margin, margin - page * textArea.height());
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, Qt::black);
        context.clip = QRectF(0, page * textArea.height(), textArea.width(), textArea.height());
        painter.setClipRect(context.clip);
        document.documentLayout()->draw(&painter, context);
        painter.restore();
    }
    painter.end();
    try {
        writeUserFileAtomically(output, buffer.data());
    } catch (const std::exception&) {
        throw Error::repackFailed(QStringLiteral("PDF write to ") + QFileInfo(output).fileName()
                                  + QStringLiteral(" failed"));
    }
}

} // namespace qm::DocumentRepacker
