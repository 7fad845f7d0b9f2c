// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSet>
#include <QString>

#include <stop_token>

// The reader of office packages and XML documents: the extension sets by
// which the document extractor recognises them and the entry that sends each
// file to its reader (src/documents/archive).
namespace qm::DocumentArchiveExtractor {

const QSet<QString>& wordExtensions();
const QSet<QString>& spreadsheetExtensions();
const QSet<QString>& presentationExtensions();
const QSet<QString>& xmlDocumentExtensions();
const QSet<QString>& packageExtensions(); // 18

// The text of a package or XML document. Throws DocumentExtractor::Error.
QString extractText(const QString& path, const QString& extension, std::stop_token token = {});

} // namespace qm::DocumentArchiveExtractor
