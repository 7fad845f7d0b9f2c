// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/pdf/PdfTextExtraction.h"

#include "base/BoundedRead.h"
#include "base/CancellationError.h"
#include "documents/DocumentExtractorError.h"
#include "documents/MeaningfulCharacterCount.h"
#include "documents/ocr/StructuredDocumentOCR.h"
#include "documents/pdf/PageText.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PopplerPdfDocument.h"

#include <QFile>
#include <QFileInfo>

namespace qm::DocumentExtractor {

namespace {

std::optional<QString> pageBlock(int index, const std::optional<QString>& merged)
{
    if (!merged)
        return std::nullopt;
    return QStringLiteral("[Page ") + QString::number(index + 1) + QStringLiteral("]\n") + merged->trimmed();
}

bool isSubstantial(const QString& textLayer)
{
    return meaningfulCharacterCount(textLayer) >= 320 && words(textLayer).size() > 54;
}

bool showsImage(const PdfPage& page)
{
    const std::unique_ptr<PdfResourceDictionary> resources = page.resources();
    return resourcesContainImage(resources.get(), 0);
}

} // namespace

std::unique_ptr<PdfDocument> openUnlockedPDF(const QString& path, const PdfServices::Opener& open,
                                             std::stop_token token)
{
    throwIfCancelled(token);
    const QString name = QFileInfo(path).fileName();
    // A FIFO or device under a PDF name would make the reader wait or read for ever.
    const std::unique_ptr<QFile> file = openRegularFile(path, FinalLink::follow);
    if (!file)
        throw Error::corrupt(QStringLiteral("the PDF reader could not open ") + name);
    checkPDFFileSize(*file);
    std::unique_ptr<PdfDocument> document = open ? open(path) : PopplerPdfDocument::open(path);
    throwIfCancelled(token);
    if (!document)
        throw Error::corrupt(QStringLiteral("the PDF reader could not open ") + name);
    if (document->isLocked())
        throw Error::passwordProtected(QStringLiteral("unlock the PDF and save an unprotected copy first"));
    return document;
}

std::unique_ptr<PdfDocument> openPDF(const QString& path, const PdfServices::Opener& open, std::stop_token token)
{
    std::unique_ptr<PdfDocument> document = openUnlockedPDF(path, open, token);
    if (!document->allowsCopying())
        throw Error::drmProtected(QStringLiteral("the PDF permissions prohibit text extraction"));
    if (document->pageCount() > maximumPdfPages)
        throw Error::tooLarge(QStringLiteral("PDF contains ") + QString::number(document->pageCount())
                              + QStringLiteral(" pages; the local safety limit is ") + QString::number(maximumPdfPages));
    checkPDFDecodedContent(*document, token);
    return document;
}

void checkPDFFileSize(const QFile& file)
{
    // The PDF libraries read a whole damaged file before they give up.
    if (file.size() > maximumPdfBytes)
        throw Error::tooLarge(QStringLiteral("PDF exceeds 512 MB"));
}

void checkPDFDecodedContent(const PdfDocument& document, std::stop_token token)
{
    // The text pass decodes every content stream: a small file may inflate
    // to gigabytes. Counting stops just past the limit.
    const std::optional<qint64> decoded = document.decodedContentBytes(
        maximumPdfDecodedContentBytes, [&token] { return token.stop_requested(); });
    throwIfCancelled(token);
    if (decoded && *decoded > maximumPdfDecodedContentBytes)
        throw Error::tooLarge(QStringLiteral("PDF page content exceeds 512 MB when decoded"));
}

QString joinPageTexts(const QStringList& blocks)
{
    QString joined = blocks.join(QStringLiteral("\n\n"));
    if (joined.trimmed().isEmpty())
        throw Error::extractionFailed(QStringLiteral("OCR found no readable text. The scan may be too low-quality or rotated."));
    return joined;
}

QString extractPDFTextLayer(const PdfDocument& document, std::stop_token token)
{
    QStringList blocks;
    for (int index = 0; index < document.pageCount(); ++index) {
        throwIfCancelled(token);
        const std::unique_ptr<PdfPage> page = document.page(index);
        if (!page)
            continue;
        if (const auto block = pageBlock(index, mergePageTexts(page->text().value_or(QString()), QString())))
            blocks.append(*block);
    }
    if (blocks.isEmpty())
        throw Error::noReadableText(
            QStringLiteral("this PDF contains only scanned pages; use the structured import path for local OCR"));
    return joinPageTexts(blocks);
}

QString extractPDFWithRecognition(const QString& path, std::stop_token token, const PdfServices& services)
{
    const std::unique_ptr<PdfDocument> document = openPDF(path, services.open, token);
    QStringList blocks;
    int pagesRendered = 0;
    std::int64_t pixelsRendered = 0;
    for (int index = 0; index < document->pageCount(); ++index) {
        throwIfCancelled(token);
        const std::unique_ptr<PdfPage> page = document->page(index);
        if (!page)
            continue;
        const QString layer = page->text().value_or(QString());
        const bool needsRecognition =
            !looksLikeReadableText(layer) || (!isSubstantial(layer) && showsImage(*page));
        const std::optional<std::int64_t> pixels =
            needsRecognition ? ocrRenderSize(page->mediaBox()) : std::optional<std::int64_t>();
        QString recognized;
        if (pixels) {
            if (pagesRendered >= maximumRecognizedPdfPages || pixelsRendered + *pixels > maximumRecognizedPdfPixels)
                throw Error::tooLarge(QStringLiteral("PDF OCR exceeds the local safety limit of ")
                                      + QString::number(maximumRecognizedPdfPages) + QStringLiteral(" pages or ")
                                      + QString::number(maximumRecognizedPdfPixels) + QStringLiteral(" rendered pixels"));
            // Counted before rendering: a page that then fails still counts.
            pixelsRendered += *pixels;
            {
                const QImage image = services.render ? services.render(*page) : renderPageImage(*page);
                if (!image.isNull()) {
                    try {
                        recognized = services.recognize ? services.recognize(image, token)
                                                        : StructuredDocumentOCR::recognize(image, token);
                    } catch (const CancellationError&) {
                        throw;
                    } catch (const std::exception&) {
                        recognized.clear(); // the page keeps its text layer
                    }
                }
            }
            ++pagesRendered;
        }
        if (const auto block = pageBlock(index, mergePageTexts(layer, recognized)))
            blocks.append(*block);
    }
    throwIfCancelled(token);
    return joinPageTexts(blocks);
}

bool resourcesContainImage(const PdfResourceDictionary* resources, int depth)
{
    if (depth > maximumImageSearchDepth || !resources || !resources->hasXObjects())
        return false;
    for (int index = 0; index < resources->xObjectCount(); ++index) {
        const QByteArray subtype = resources->xObjectSubtype(index);
        if (subtype == "Image")
            return true;
        if (subtype == "Form") {
            const std::unique_ptr<PdfResourceDictionary> inner = resources->xObjectResources(index);
            if (inner && resourcesContainImage(inner.get(), depth + 1))
                return true;
        }
    }
    return false;
}

} // namespace qm::DocumentExtractor
