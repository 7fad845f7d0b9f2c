// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QImage>
#include <QtGlobal>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>

namespace qm {
class LocalComputeCoordinator;
class PdfDocument;
class PdfPage;
class PdfResourceDictionary;
class TextLineRecognizer;
}

namespace qm::DocumentExtractor {

inline constexpr int maximumPdfPages = 5000;
// The largest PDF file opened, and the most its pages' content streams may
// decode to, each inclusive.
inline constexpr qint64 maximumPdfBytes = 536'870'912;
inline constexpr qint64 maximumPdfDecodedContentBytes = 536'870'912;
inline constexpr int maximumRecognizedPdfPages = 300;
inline constexpr std::int64_t maximumRecognizedPdfPixels = 750'000'000;
// Form objects inside form objects are searched for images this deep.
inline constexpr int maximumImageSearchDepth = 4;

// How the PDF reader opens files, renders pages and recognises them; tests
// replace each.
struct PdfServices {
    using Opener = std::function<std::unique_ptr<PdfDocument>(const QString& path)>;
    using Renderer = std::function<QImage(const PdfPage& page)>;
    using Recognizer = std::function<QString(const QImage& image, std::stop_token token)>;
    Opener open;
    Renderer render;
    Recognizer recognize;

    // Poppler with libqpdf and renderPageImage, the rendered pages read by
    // `recognizer` while holding a permit of `compute`
    // (StructuredDocumentOCR::recognize). Both outlive the services: the
    // documents' root hands in the ones it keeps for the process.
    static PdfServices over(TextLineRecognizer& recognizer, LocalComputeCoordinator& compute);
    // The same over the process's Tesseract engine and compute permits, for
    // the callers that were handed no documents module.
    static PdfServices standard();
};

// Opens a PDF and checks, in this order, that it is a regular file
// (`corrupt`) of at most maximumPdfBytes (`tooLarge` "PDF exceeds 512 MB",
// before any library reads it), that it opened (`corrupt`), is not locked
// (`passwordProtected`), allows copying its text (`drmProtected`), has at
// most maximumPdfPages pages (`tooLarge`) and that its page content decodes
// to at most maximumPdfDecodedContentBytes (`tooLarge` "PDF page content
// exceeds 512 MB when decoded"). CancellationError when `token` stops.
std::unique_ptr<PdfDocument> openPDF(const QString& path, const PdfServices::Opener& open = {},
                                     std::stop_token token = {});

// The first of openPDF's checks, which every reader of PDFs shares: a regular
// file within maximumPdfBytes that opens and is not locked. The reader then
// checks copying, pages and content against its own rules and words.
std::unique_ptr<PdfDocument> openUnlockedPDF(const QString& path, const PdfServices::Opener& open,
                                             std::stop_token token);

// The limits every reader of PDFs applies, with openPDF's messages: the open
// file's size before any library reads it, and what the pages' content
// decodes to before a text pass (counting stops just past the limit).
// Throw `tooLarge`; the second CancellationError when `token` stops.
void checkPDFFileSize(const QFile& file);
void checkPDFDecodedContent(const PdfDocument& document, std::stop_token token);

// The text layers of every page, one "[Page n]" block each; `noReadableText`
// when no page has text. Never renders.
QString extractPDFTextLayer(const PdfDocument& document, std::stop_token token = {});

// The text layers, with pages whose layer is missing, not real text, or only a
// fragment beside an image rendered and recognised, within the page and pixel
// limits (`tooLarge` past them). Stops with CancellationError before each page
// and during recognition.
QString extractPDFWithRecognition(const QString& path, std::stop_token token, const PdfServices& services);

// The page blocks joined with a blank line; `extractionFailed` when they hold
// nothing.
QString joinPageTexts(const QStringList& blocks);

// Whether the resources (at `depth`, 0 for the page itself) show an image,
// through form objects at most maximumImageSearchDepth deep.
bool resourcesContainImage(const PdfResourceDictionary* resources, int depth = 0);

} // namespace qm::DocumentExtractor
