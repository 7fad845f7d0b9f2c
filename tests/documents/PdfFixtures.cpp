// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/PdfFixtures.h"

#include <QPainter>
#include <QPdfWriter>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <zlib.h>

#include <stdexcept>

namespace qm::test {

namespace {

// At 72 dots per inch one painter unit is one point, so the rectangles in this file can be given
// in page points, with 612 x 792 covering a Letter page. Without margins the origin is the corner
// of the sheet. Call it before a painter is opened on the writer, so that the first page already
// has this size.
void setUpWriter(QPdfWriter& writer, const QPageSize& size)
{
    writer.setPageSize(size);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
}

// An empty user password gives a file that opens without asking but still carries its permission
// flags. The owner password differs from both user passwords used here, so opening the file as a
// user does not lift the limits. Source and path must be different files, as qpdf still reads from
// the source while it writes.
void encryptedCopy(const QString& source, const QString& path, const char* user, bool allowExtract)
{
    QPDF pdf;
    pdf.processFile(source.toLocal8Bit().constData());
    const QByteArray file = path.toLocal8Bit(); // QPDFWriter keeps the pointer until it has written
    QPDFWriter writer(pdf, file.constData());
    writer.setR6EncryptionParameters(user, "owner-secret", true, allowExtract, true, true, true, true,
                                     qpdf_r3p_full, true);
    writer.write();
}

// The content draws /X0 as a square of 100 points at (50, 50), so the resources passed in must
// name an /X0 under /XObject. The page is not yet part of the document; the caller has to add it.
QPDFObjectHandle letterPage(QPDF& pdf, QPDFObjectHandle resources)
{
    QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>");
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", pdf.newStream(std::string("q 100 0 0 100 50 50 cm /X0 Do Q\n")));
    return pdf.makeIndirectObject(page);
}

} // namespace

void writeTextPdf(const QString& path, const QStringList& pageTexts, const QPageSize& size)
{
    QPdfWriter writer(path);
    setUpWriter(writer, size);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    for (qsizetype i = 0; i < pageTexts.size(); ++i) {
        // The writer opens with its first page in place, so a new one is started only from the
        // second text on. An empty list still gives a file with one blank page.
        if (i > 0)
            writer.newPage();
        painter.drawText(QRectF(54, 54, 500, 680), Qt::TextWordWrap, pageTexts[i]);
    }
    // Ending the painter completes the file, so it can be read as soon as the function returns.
    painter.end();
}

// Each image is stretched over the full page whatever its proportions, and nothing is written as
// text, so the pages have no text layer to extract.
void writeScannedPdf(const QString& path, const QList<QImage>& pages)
{
    QPdfWriter writer(path);
    setUpWriter(writer, QPageSize(QPageSize::Letter));
    QPainter painter(&writer);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        painter.drawImage(QRectF(0, 0, 612, 792), pages[i]);
    }
    painter.end();
}

void writePhotoPagePdf(const QString& path, const QImage& picture, const QString& caption)
{
    QPdfWriter writer(path);
    setUpWriter(writer, QPageSize(QPageSize::Letter));
    QPainter painter(&writer);
    // The picture ends at 454 points from the top and the caption starts at 470, so the two do not
    // overlap. The caption is real text and can be extracted.
    painter.drawImage(QRectF(54, 54, 500, 400), picture);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    painter.drawText(QRectF(54, 470, 500, 80), Qt::TextWordWrap, caption);
    painter.end();
}

// With a user password the file cannot be opened without it. Extraction is allowed, so the
// password is the only thing in the way.
void writeLockedCopy(const QString& source, const QString& path)
{
    encryptedCopy(source, path, "secret", true);
}

// The opposite case: the file opens without a password, but its flags forbid taking text out.
void writeNoCopyCopy(const QString& source, const QString& path)
{
    encryptedCopy(source, path, "", false);
}

void writeEmptyPagesPdf(const QString& path, int count)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFPageDocumentHelper pages(pdf);
    for (int i = 0; i < count; ++i) {
        // The pages have no /Contents, so there is neither text nor image on them. They are made
        // indirect because the page tree refers to its pages as objects.
        QPDFObjectHandle page = pdf.makeIndirectObject(
            QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] /Resources << >> >>"));
        pages.addPage(QPDFPageObjectHelper(page), false);
    }
    const QByteArray file = path.toLocal8Bit(); // QPDFWriter keeps the pointer until it has written
    QPDFWriter writer(pdf, file.constData());
    writer.write();
}

namespace {

// `count` spaces as one zlib stream, made a mebibyte at a time.
std::string deflatedSpaces(qint64 count)
{
    // Zeroed fields tell zlib to use its own memory functions; deflateInit reads them, so they
    // must be set before it.
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK)
        throw std::runtime_error("deflateInit");
    const std::string chunk(1 << 20, ' ');
    std::string out;
    char buffer[1 << 16];
    qint64 left = count;
    int flush = Z_NO_FLUSH;
    do {
        // New input is handed over only when the last piece is used up, as a full output buffer
        // can leave some of it waiting. For 2.5 MiB the pieces are 1, 1 and 0.5 MiB, and the third
        // switches to Z_FINISH. After that no more input may be added, and the loop only drains
        // output until the stream ends. A count of 0 finishes in the first round with a valid
        // empty stream.
        if (stream.avail_in == 0 && flush == Z_NO_FLUSH) {
            const qint64 take = std::min<qint64>(left, qint64(chunk.size()));
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.data()));
            stream.avail_in = uInt(take);
            left -= take;
            if (left == 0)
                flush = Z_FINISH;
        }
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof(buffer);
        const int result = deflate(&stream, flush);
        // avail_out is what deflate left unused, so the difference is the number of bytes it wrote
        // in this round.
        out.append(buffer, sizeof(buffer) - stream.avail_out);
        if (result == Z_STREAM_END)
            break;
    } while (true);
    deflateEnd(&stream);
    return out;
}

} // namespace

void writeInflatingPdf(const QString& path, qint64 decodedBytes)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle contents = pdf.newStream();
    // The data is already compressed, so the filter is named along with it; a reader then inflates
    // it to decodedBytes spaces. The null stands for no decode parameters.
    contents.replaceStreamData(deflatedSpaces(decodedBytes), QPDFObjectHandle::newName("/FlateDecode"),
                               QPDFObjectHandle::newNull());
    QPDFObjectHandle page = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] /Resources << >> >>"));
    page.replaceKey("/Contents", contents);
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(page), false);
    const QByteArray file = path.toLocal8Bit(); // QPDFWriter keeps the pointer until it has written
    QPDFWriter writer(pdf, file.constData());
    // The writer must pass the stream through as it is, without decoding it to compress it again.
    writer.setStreamDataMode(qpdf_s_preserve);
    writer.write();
}

void writeNestedFormsPdf(const QString& path, int depth, bool cycle)
{
    QPDF pdf;
    pdf.emptyPDF();
    // One pixel of three 8-bit channels, hence three bytes, matching the dictionary below.
    QPDFObjectHandle image = pdf.newStream(std::string(3, '\x80'));
    image.replaceDict(QPDFObjectHandle::parse(
        "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 >>"));
    // Innermost first: each form's resources name the object inside it.
    QPDFObjectHandle inner = image;
    // With depth 2 the page draws the second form, that one draws the first, and the first draws
    // the image. With depth 0 the page draws the image itself.
    for (int level = 0; level < depth; ++level) {
        QPDFObjectHandle form = pdf.newStream(std::string("q /X0 Do Q\n"));
        form.replaceDict(QPDFObjectHandle::parse("<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] >>"));
        QPDFObjectHandle xObjects = QPDFObjectHandle::newDictionary();
        // In a cycle the innermost form names itself, so the image is never reached. This needs a
        // depth of at least 1, since no form is made at 0. The form is an indirect object, so the
        // entry is written as a reference to it.
        xObjects.replaceKey("/X0", cycle && level == 0 ? form : inner);
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xObjects);
        // The resources go in after replaceDict, which would otherwise throw them away with the
        // old dictionary.
        form.getDict().replaceKey("/Resources", resources);
        inner = form;
    }
    QPDFObjectHandle xObjects = QPDFObjectHandle::newDictionary();
    xObjects.replaceKey("/X0", inner);
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", xObjects);
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(letterPage(pdf, resources)), false);
    const QByteArray file = path.toLocal8Bit(); // QPDFWriter keeps the pointer until it has written
    QPDFWriter writer(pdf, file.constData());
    writer.write();
}

void writeCroppedPagePdf(const QString& path)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle page = QPDFObjectHandle::parse(
        "<< /Type /Page /MediaBox [0 0 612 792] /CropBox [100 100 512 692] /Resources << >> >>");
    // The black box covers x 50 to 200 and y 100 to 200, but the crop box starts at (100, 100).
    // Its left 50 points are cut off, and what stays visible is a square of 100 points in the
    // lower left corner. A renderer that takes the media box would show it in another place and at
    // full width.
    page.replaceKey("/Contents", pdf.newStream(std::string("0 g 50 100 150 100 re f\n")));
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    const QByteArray file = path.toLocal8Bit(); // QPDFWriter keeps the pointer until it has written
    QPDFWriter writer(pdf, file.constData());
    writer.write();
}

QImage twoColumnPage(const QString& title, const QStringList& left, const QStringList& right)
{
    // Letter size at two pixels per point, so the image fills a page of writeScannedPdf without
    // distortion.
    QImage page(1224, 1584, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setPen(Qt::black);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(30);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(100, 100, 1024, 60), Qt::AlignLeft | Qt::AlignVCenter, title);
    font.setPixelSize(22);
    font.setBold(false);
    // The painter holds its own copy of the font, so the smaller size has no effect until it is
    // set again.
    painter.setFont(font);
    const auto column = [&painter](double x, const QStringList& lines) {
        // Both columns start at the same height with the same step, so their lines stand level,
        // and reading straight across would mix them. The gap runs from 570 to 654. Lines are not
        // wrapped, and the 34th is the last that fits on the page.
        double y = 220;
        for (const QString& line : lines) {
            painter.drawText(QRectF(x, y, 470, 40), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += 40;
        }
    };
    column(100, left);
    column(654, right);
    painter.end();
    return page;
}

// A picture without any text, for pages where recognition should find none. The shapes follow the
// size: at 100 x 100 the ellipse spans 20 to 70 both ways and the dark strip starts at 75.
QImage photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(90, 120, 150));
    QPainter painter(&image);
    painter.setBrush(QColor(200, 180, 120));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(width * 0.2, height * 0.2, width * 0.5, height * 0.5));
    painter.setBrush(QColor(40, 60, 40));
    painter.drawRect(QRectF(0, height * 0.75, width, height * 0.25));
    painter.end();
    return image;
}

} // namespace qm::test
