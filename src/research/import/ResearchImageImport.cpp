// SPDX-License-Identifier: GPL-3.0-or-later
// The image path of the research import: every page or frame of an image
// file is recognised in order and becomes one section "Page N". The sizes of
// all frames are read from their headers and checked before the first frame
// is decoded, so an oversized file costs no decoding; afterwards frames are
// decoded one at a time, at full size, with their orientation applied.
#include "research/import/ResearchDocumentImporter.h"

#include "base/BoundedRead.h"
#include "base/CancellationError.h"
#include "documents/DocumentExtractorError.h"
#include "platform/PngChunkLengths.h"
#include "research/import/ResearchRecognition.h"

#include <QFile>
#include <QImageReader>

#include <memory>

namespace qm::ResearchDocumentImporter {

namespace {

using DocumentExtractor::Error;

constexpr int maximumFrames = 300;
constexpr int maximumSide = 16'384;
constexpr qint64 maximumFramePixels = 40'000'000;
constexpr qint64 maximumTotalPixels = 750'000'000;
// Qt refuses to decode past its allocation limit (128 MB by default), below
// what a frame within the pixel limit may need: eight bytes a pixel at most.
constexpr int decodeAllocationLimitMegabytes = int(maximumFramePixels * 8 / (1024 * 1024)) + 1;

// A reader and the file it reads, which goes with it.
struct ReaderWithFile {
    void operator()(QImageReader* reader) const
    {
        QIODevice* file = reader->device();
        delete reader;
        delete file;
    }
};
using ImageReader = std::unique_ptr<QImageReader, ReaderWithFile>;

// A reader at the start of the file. Asking for the frame count first lets
// the TIFF reader jump between its directories. The file is opened here, by
// its name's own bytes (a name that is not UTF-8 opens too) and never waiting
// on a FIFO, and handed to the reader.
ImageReader openReader(const QString& path)
{
    std::unique_ptr<QFile> file = openRegularFile(path, FinalLink::follow);
    if (!file)
        throw Error::corrupt(QStringLiteral("the image could not be decoded"));
    // A PNG chunk that claims more than the file holds would have the decoder
    // allocate all it claims. Such a file has no header that can be trusted,
    // so it is refused as one whose header gives no usable size.
    if (!pngChunksFitWithin(*file))
        throw Error::tooLarge(QStringLiteral("image page 1 has invalid or excessive dimensions"));
    ImageReader reader(new QImageReader(file.release()));
    reader->setAutoTransform(true);
    reader->setDecideFormatFromContent(true);
    reader->setAllocationLimit(decodeAllocationLimitMegabytes);
    if (!reader->canRead())
        throw Error::corrupt(QStringLiteral("the image could not be decoded"));
    reader->imageCount();
    return reader;
}

// The header size of every frame, none decoded. Formats that can jump (TIFF)
// report each frame's own size; sequential ones (animated GIF) their canvas,
// which every frame is drawn on.
QList<QSize> frameSizes(const QString& path, int count, const std::stop_token& token)
{
    const ImageReader reader = openReader(path);
    QList<QSize> sizes;
    for (int frame = 0; frame < count; ++frame) {
        throwIfCancelled(token);
        if (frame == 0 || reader->jumpToImage(frame))
            sizes.append(reader->size());
        else
            sizes.append(reader->supportsAnimation() ? sizes.first() : QSize());
    }
    return sizes;
}

void validateFrames(const QString& path, int count, const std::stop_token& token)
{
    const QList<QSize> sizes = frameSizes(path, count, token);
    qint64 total = 0;
    for (int frame = 0; frame < count; ++frame) {
        const QSize size = sizes[frame];
        if (!size.isValid() || size.width() < 1 || size.height() < 1 || size.width() > maximumSide
            || size.height() > maximumSide)
            throw Error::tooLarge(QStringLiteral("image page ") + QString::number(frame + 1)
                                  + QStringLiteral(" has invalid or excessive dimensions"));
        const qint64 pixels = qint64(size.width()) * size.height();
        if (pixels > maximumFramePixels || total + pixels > maximumTotalPixels)
            throw Error::tooLarge(QStringLiteral("image OCR pixel limit was exceeded; split or resize the source"));
        total += pixels;
    }
}

// Decodes the frames one at a time, in order: a fresh reader jumps to each
// frame of a format that can jump; a sequential format is read on from one
// reader.
class FrameDecoder {
public:
    FrameDecoder(const QString& path, int count) : m_path(path), m_reader(openReader(path))
    {
        m_canJump = count > 1 && m_reader->jumpToImage(1);
        m_reader = openReader(path);
    }

    QImage decode(int frame)
    {
        if (m_canJump && frame > 0) {
            m_reader = openReader(m_path);
            if (!m_reader->jumpToImage(frame))
                return {};
        }
        return m_reader->read();
    }

private:
    QString m_path;
    ImageReader m_reader;
    bool m_canJump = false;
};

} // namespace

Content importImage(const QString& path, const Recognizer& recognizer, std::stop_token token)
{
    const int reported = openReader(path)->imageCount();
    // A format without frames reports 0 for its one image.
    const int count = reported == 0 ? 1 : reported;
    if (count < 1 || count > maximumFrames)
        throw Error::tooLarge(QStringLiteral("image originals must contain 1\u2013") + QString::number(maximumFrames)
                              + QStringLiteral(" pages or frames"));
    validateFrames(path, count, token);
    FrameDecoder frames(path, count);

    Content content;
    content.note = QStringLiteral("All image pages or frames were recognized locally. Locators refer to their "
                                  "original order, starting at 1, and to the saved OCR text.");
    content.warnings.append(QStringLiteral("This source used local OCR. Verify quotations, spelling and exact "
                                           "counts against the saved original image."));
    for (int frame = 0; frame < count; ++frame) {
        const QString number = QString::number(frame + 1);
        throwIfCancelled(token);
        QString text;
        {
            const QImage image = frames.decode(frame);
            if (image.isNull())
                throw Error::extractionFailed(QStringLiteral("image page ") + number
                                              + QStringLiteral(" could not be decoded; no partial source was "
                                                               "imported"));
            text = recognizeOrFail(recognizer, image, token, QStringLiteral("OCR failed on image page ") + number
                                                                 + QStringLiteral(": "));
        }
        text = text.trimmed();
        throwIfCancelled(token);
        content.appendSection(text, QStringLiteral("Page ") + number, frame + 1);
        if (text.isEmpty())
            content.warnings.append(QStringLiteral("Image page ") + number
                                    + QStringLiteral(" has no recognized text. Its empty page locator is "
                                                     "retained; it may be blank or unreadable."));
    }
    return content;
}

} // namespace qm::ResearchDocumentImporter
