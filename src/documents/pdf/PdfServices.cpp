// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/pdf/PdfTextExtraction.h"

#include "documents/ocr/StructuredDocumentOCR.h"
#include "documents/pdf/PageText.h"
#include "platform/pdf/PopplerPdfDocument.h"

namespace qm::DocumentExtractor {

namespace {

PdfServices popplerServices(PdfServices::Recognizer recognize)
{
    PdfServices services;
    services.open = &PopplerPdfDocument::open;
    services.render = [](const PdfPage& page) { return renderPageImage(page); };
    services.recognize = std::move(recognize);
    return services;
}

} // namespace

PdfServices PdfServices::over(TextLineRecognizer& recognizer, LocalComputeCoordinator& compute)
{
    return popplerServices([&recognizer, &compute](const QImage& image, std::stop_token token) {
        return StructuredDocumentOCR::recognize(image, token, recognizer, compute);
    });
}

PdfServices PdfServices::standard()
{
    return popplerServices(
        [](const QImage& image, std::stop_token token) { return StructuredDocumentOCR::recognize(image, token); });
}

} // namespace qm::DocumentExtractor
