// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents/DocumentExtractorError.h"

#include <QList>
#include <QMimeType>
#include <QSet>
#include <QString>

#include <stop_token>

// The one entry for reading the plain text of a document file: constant tables
// of the extensions it recognises, the reader chosen by the lower-cased
// extension, and the asynchronous entry the translation jobs, the assistant's
// file tools and the translation side views call. Stateless apart from the
// tables.
namespace qm {
class WorkPool;
}

namespace qm::DocumentExtractor {

struct PdfServices;

const QSet<QString>& plainTextExtensions();          // 19, returned as decoded
const QSet<QString>& subtitleTextExtensions();       // srt, vtt, returned as decoded
const QSet<QString>& subtitleExtensions();           // the two above and the subtitle readers' 9
const QSet<QString>& delimitedTextExtensions();      // csv, tsv
const QSet<QString>& convertibleExtensions();        // the converter's 8
const QSet<QString>& supportedExtensions();          // 65: what extractText reads
const QSet<QString>& explainedUnsupportedExtensions(); // 17, each with a reason
const QSet<QString>& recognizedExtensions();         // 82
const QSet<QString>& packageDocumentExtensions();    // formats stored as folders

// Why a member of explainedUnsupportedExtensions is not read; empty otherwise.
QString unsupportedReason(const QString& extension);

// The content types of the extensions, for open panels and drop targets: the
// extensions in ascending order, each one's type as the MIME database knows it
// (extensions it only knows as generic data are skipped), each type once.
QList<QMimeType> contentTypes(const QSet<QString>& extensions);
const QList<QMimeType>& supportedContentTypes();
const QList<QMimeType>& recognizedContentTypes();

// Reads the text of the file by its lower-cased extension, blocking the calling
// worker (a converter may run up to 120 seconds). PDF pages are read from their
// text layers only. Throws Error, CancellationError when `token` stops, or a
// file-layer error that a reader does not wrap.
QString extractText(const QString& path, std::stop_token token = {});

// The same on a thread of `readers`, with recognition of scanned PDF pages
// through `pdf`; the caller's thread only waits. A stop of `token` ends the
// wait at once with CancellationError (never a reader's error) and stops the
// work at its next check, as does the drain of `readers`.
QString extract(const QString& path, WorkPool& readers, const PdfServices& pdf, std::stop_token token = {});

} // namespace qm::DocumentExtractor
