// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/DocumentReader.h"

#include "documents/DocumentExtractor.h"

namespace qm {

DocumentReader::DocumentReader(WorkPool& readers, DocumentExtractor::PdfServices pdf)
    : m_readers(readers), m_pdf(std::move(pdf))
{
}

QString DocumentReader::extract(const QString& path, std::stop_token token) const
{
    return DocumentExtractor::extract(path, m_readers, m_pdf, std::move(token));
}

QString DocumentReader::recognize(const QImage& image, std::stop_token token) const
{
    return m_pdf.recognize(image, std::move(token));
}

} // namespace qm
