// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/pdf/PdfDocument.h"

#include <QString>

#include <memory>

namespace qm {

// PDF files on Linux: Poppler (Qt 6) for the lock state, permissions, text
// layers and rendering; libqpdf for what Poppler does not expose, the page
// boxes and the Resources/XObject dictionaries.
class PopplerPdfDocument {
public:
    // The document at `path`; null when it is no PDF either library can open.
    static std::unique_ptr<PdfDocument> open(const QString& path);
};

} // namespace qm
