// SPDX-License-Identifier: GPL-3.0-or-later
// The image path of the research import: every page or frame of an image
// file is recognised in order and becomes one section "Page N". The sizes of
// all frames are read from their headers and checked before the first frame
// is decoded, so an oversized file costs no decoding; afterwards frames are
// decoded one at a time, at full size, with their orientation applied.
#include "research/import/ResearchDocumentImporter.h"

#include "base/CancellationError.h"
#include "documents/DocumentExtractorError.h"
#include "research/import/ResearchRecognition.h"

#include <QImageReader>

#include <memory>

namespace qm::ResearchDocumentImporter {

namespace {

using DocumentExtractor::Error;

constexpr int maximumFrames = 300;
constexpr int maximumSide = 16'384;
constexpr qint64 maximumFramePixels = 40'000'000;
constexpr qint64 maximumTotalPixels = 750'000'000;

std::unique_ptr<QImageReader> openReader(const QString& path)
{
    auto reader = std::make_unique<QImageReader>(path);
    reader->setAutoTransform(true);
    reader->setDecideFormatFromContent(true);
    if (!reader->canRead())
        throw Error::corrupt(QStringLiteral("the image could not be decoded"));
    return reader;
}

// Frames of formats that can jump (TIFF) are reached directly; sequential ones
// (animated GIF) follow from the previous read.
void moveTo(QImageReader& reader, int frame)
{
    if (frame > 0)
        reader.jumpToImage(frame);
}

// The header size of `frame`; a sequential format reports its canvas size,
// which every frame is drawn on.
QSize headerSize(QImageReader& reader, int frame, QSize firstSize)
{
    if (frame == 0 || reader.jumpToImage(frame))
        return reader.size();
    return reader.supportsAnimation() ? firstSize : QSize();
}

void validateFrames(const QString& path, int count, const std::stop_token& token)
{
    const std::unique_ptr<QImageReader> reader = openReader(path);
    QSize firstSize;
    qint64 total = 0;
    for (int frame = 0; frame < count; ++frame) {
        throwIfCancelled(token);
        const QSize size = headerSize(*reader, frame, firstSize);
        if (frame == 0)
            firstSize = size;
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

} // namespace

Content importImage(const QString& path, const Recognizer& recognizer, std::stop_token token)
{
    std::unique_ptr<QImageReader> reader = openReader(path);
    const int reported = reader->imageCount();
    // A format without frames reports 0 for its one image.
    const int count = reported == 0 ? 1 : reported;
    if (count < 1 || count > maximumFrames)
        throw Error::tooLarge(QStringLiteral("image originals must contain 1\u2013") + QString::number(maximumFrames)
                              + QStringLiteral(" pages or frames"));
    validateFrames(path, count, token);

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
            moveTo(*reader, frame);
            const QImage image = reader->read();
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
