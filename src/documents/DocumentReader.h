// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents/pdf/PdfTextExtraction.h"

#include <QImage>
#include <QString>

#include <stop_token>

namespace qm {

class WorkPool;

// Reads documents with what the documents' root handed it: the threads files
// are read on and how PDF pages are opened, rendered and recognised. The
// areas above read every file and page image through the one their module
// carries. Any thread.
class DocumentReader {
public:
    // `readers` outlives the reader.
    DocumentReader(WorkPool& readers, DocumentExtractor::PdfServices pdf);

    // The text of the file, as DocumentExtractor::extract reads it, on a
    // thread of the readers while the calling thread waits; scanned PDF pages
    // are recognised through the PDF services.
    QString extract(const QString& path, std::stop_token token = {}) const;
    // The text of an image through the same recogniser, on the calling thread.
    QString recognize(const QImage& image, std::stop_token token = {}) const;

    WorkPool& readers() const { return m_readers; }
    const DocumentExtractor::PdfServices& pdf() const { return m_pdf; }

private:
    WorkPool& m_readers;
    const DocumentExtractor::PdfServices m_pdf;
};

} // namespace qm
