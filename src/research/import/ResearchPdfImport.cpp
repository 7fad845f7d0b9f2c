// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/import/ResearchPdfImport.h"

#include "base/CancellationError.h"
#include "documents/DocumentExtractorError.h"
#include "documents/MeaningfulCharacterCount.h"
#include "documents/pdf/PageText.h"
#include "documents/pdf/PdfTextExtraction.h"
#include "platform/pdf/PdfDocument.h"
#include "research/import/ResearchRecognition.h"


namespace qm::ResearchDocumentImporter {

namespace {

using DocumentExtractor::Error;

constexpr qint64 sparseCharacterLimit = 320;
constexpr qsizetype sparseWordLimit = 55;

std::unique_ptr<PdfDocument> openChecked(const QString& path, const PdfOpener& open, std::stop_token token)
{
    // The checks every reader of PDFs shares; the research's own words and
    // page rule follow.
    std::unique_ptr<PdfDocument> document = DocumentExtractor::openUnlockedPDF(path, open, token);
    if (!document->allowsCopying())
        throw Error::drmProtected(QStringLiteral("PDF permissions prohibit text extraction"));
    if (document->pageCount() < 1 || document->pageCount() > DocumentExtractor::maximumPdfPages)
        throw Error::tooLarge(QStringLiteral("PDF must contain 1\u2013") + QString::number(DocumentExtractor::maximumPdfPages)
                              + QStringLiteral(" pages"));
    DocumentExtractor::checkPDFDecodedContent(*document, token);
    return document;
}

// Image detection reads the Resources the page really uses, inherited from
// the page tree when the page has none of its own (a deliberate choice: a scan
// whose images sit on the parent node is still recognised).
bool hasImages(const PdfPage& page)
{
    const std::unique_ptr<PdfResourceDictionary> resources = page.inheritedResources();
    return DocumentExtractor::resourcesContainImage(resources.get(), 0);
}

bool needsRecognition(const QString& native, bool images)
{
    if (!DocumentExtractor::looksLikeReadableText(native))
        return true;
    return images
           && (meaningfulCharacterCount(native) < sparseCharacterLimit
               || DocumentExtractor::words(native).size() < sparseWordLimit);
}

QString pageLabel(int number)
{
    return QStringLiteral("Page ") + QString::number(number);
}

class PdfRun {
public:
    PdfRun(const Recognizer& recognizer, const std::stop_token& token) : m_recognizer(recognizer), m_token(token) {}

    // The page's text after recognition; warnings go to `content`.
    QString recognizedPageText(const PdfPage& page, const QString& native, int number, Content& content)
    {
        const std::optional<std::int64_t> size = DocumentExtractor::ocrRenderSize(page.mediaBox());
        if (!size || *size <= 0 || m_pagesRecognized >= DocumentExtractor::maximumRecognizedPdfPages
            || m_pixels + *size > DocumentExtractor::maximumRecognizedPdfPixels)
            throw Error::tooLarge(QStringLiteral("PDF OCR stopped at page ") + QString::number(number)
                                  + QStringLiteral(": invalid page dimensions or limit of ")
                                  + QString::number(DocumentExtractor::maximumRecognizedPdfPages)
                                  + QStringLiteral(" pages / ")
                                  + QString::number(DocumentExtractor::maximumRecognizedPdfPixels)
                                  + QStringLiteral(" pixels; no partial source was imported"));
        m_pixels += *size; // counted before rendering
        QString ocr;
        {
            const QImage image = DocumentExtractor::renderPageImage(page);
            if (image.isNull())
                throw Error::extractionFailed(QStringLiteral("PDF page ") + QString::number(number)
                                              + QStringLiteral(" could not be rendered for OCR; no partial source "
                                                               "was imported"));
            ocr = recognizeOrFail(m_recognizer, image, m_token,
                QStringLiteral("OCR failed on PDF page ") + QString::number(number) + QStringLiteral(": "));
        }
        throwIfCancelled(m_token);
        ++m_pagesRecognized;
        content.warnings.append(pageLabel(number)
                                + QStringLiteral(" used local OCR; verify quotations and exact counts against the "
                                                 "original image."));
        if (ocr.trimmed().isEmpty() && !native.trimmed().isEmpty())
            content.warnings.append(pageLabel(number)
                                    + QStringLiteral(": OCR recognized no additional text; only the sparse native "
                                                     "text layer was preserved."));
        return DocumentExtractor::mergePageTexts(native, ocr).value_or(QString());
    }

private:
    const Recognizer& m_recognizer;
    const std::stop_token& m_token;
    int m_pagesRecognized = 0;
    std::int64_t m_pixels = 0;
};

} // namespace

Content importPDF(const QString& path, const Recognizer& recognizer, std::stop_token token, const PdfOpener& open)
{
    const std::unique_ptr<PdfDocument> document = openChecked(path, open, token);
    Content content;
    content.note = QStringLiteral("PDF sections refer to physical page numbers (starting at 1), not printed page "
                                  "labels. Native text and local OCR are saved in a fixed text snapshot.");
    content.bibliography.title = document->information(QStringLiteral("Title")).value_or(QString());
    content.bibliography.author = document->information(QStringLiteral("Author")).value_or(QString());
    PdfRun run(recognizer, token);
    for (int index = 0; index < document->pageCount(); ++index) {
        const int number = index + 1;
        throwIfCancelled(token);
        const std::unique_ptr<PdfPage> page = document->page(index);
        if (!page)
            throw Error::corrupt(QStringLiteral("PDF page ") + QString::number(number)
                                 + QStringLiteral(" could not be read; import was stopped"));
        const QString native = page->text().value_or(QString());
        const bool images = hasImages(*page);
        QString pageText;
        if (needsRecognition(native, images)) {
            pageText = run.recognizedPageText(*page, native, number, content);
        } else {
            if (images)
                content.warnings.append(pageLabel(number)
                                        + QStringLiteral(" has a substantial native text layer and images; it was "
                                                         "not OCR processed, so text embedded in illustrations may "
                                                         "be absent."));
            pageText = DocumentExtractor::mergePageTexts(native, QString()).value_or(QString());
        }
        content.appendSection(pageText, pageLabel(number), number);
        if (pageText.isEmpty())
            content.warnings.append(pageLabel(number)
                                    + QStringLiteral(" has no extracted text after OCR. Its empty page locator is "
                                                     "retained; the page may be blank or an unreadable scan."));
    }
    throwIfCancelled(token);
    return content;
}

} // namespace qm::ResearchDocumentImporter
