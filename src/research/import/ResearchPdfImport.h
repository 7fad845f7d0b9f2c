// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/import/ResearchDocumentImporter.h"

#include <QString>

#include <functional>
#include <memory>
#include <stop_token>

namespace qm {
class PdfDocument;
}

namespace qm::ResearchDocumentImporter {

// Opens a PDF file; null when it is no PDF. Tests pass documents of their own.
using PdfOpener = std::function<std::unique_ptr<PdfDocument>(const QString& path)>;

// A PDF page by page: every physical page one section "Page N", its text
// layer, or its recognised text where the layer is missing, not text, or thin
// beside an image; at most 300 recognised pages and 750,000,000 rendered
// pixels. Throws DocumentExtractor::Error or CancellationError.
Content importPDF(const QString& path, const Recognizer& recognizer, std::stop_token token = {},
    const PdfOpener& open = {});

} // namespace qm::ResearchDocumentImporter
