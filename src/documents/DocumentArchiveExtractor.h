// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSet>
#include <QString>

// The reader of office packages and XML documents. The extension sets are
// complete; the package readers themselves are not part of this build yet, so
// their entry refuses every file as unsupported.
namespace qm::DocumentArchiveExtractor {

const QSet<QString>& wordExtensions();
const QSet<QString>& spreadsheetExtensions();
const QSet<QString>& presentationExtensions();
const QSet<QString>& xmlDocumentExtensions();
const QSet<QString>& packageExtensions(); // 18

// The text of a package or XML document. Throws DocumentExtractor::Error.
QString extractText(const QString& path, const QString& extension);

} // namespace qm::DocumentArchiveExtractor
