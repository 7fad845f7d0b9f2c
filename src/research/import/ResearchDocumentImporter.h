// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/import/ResearchDocumentImporterContent.h"
#include "research/import/ResearchImportedDocument.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <stop_token>

// Turns one file the user adds to research, or attaches to a chat, into one
// immutable research text with its sections, bibliography, warnings, note and
// the digest of the original, or into nothing: every failure ends the whole
// import. Stateless.
namespace qm {
class WorkPool;
}

namespace qm::ResearchDocumentImporter {

// Reads the text of one page or frame image; throws CancellationError when
// `token` stops and any other error when recognition fails.
using Recognizer = std::function<QString(const QImage& image, std::stop_token token)>;

// The local recognizer for document work (it takes the compute permit per call).
Recognizer standardRecognizer();

// Seams for tests; production passes none.
struct ImportHooks {
    // Runs after the text was read and before the second digest is taken.
    std::function<void()> betweenDigests;
    // Reads PDF pages and images in place of the local recognizer.
    Recognizer recognize;
};

// Runs the import on a thread of `readers` while the caller waits. A stop of
// `token` ends the wait at once with CancellationError (never another error),
// also when the document was already finished, and stops the work at its next
// check, as does the drain of `readers`. Throws DocumentExtractor::Error,
// AssistantAttachmentImporter::ImportError, std::system_error or
// CancellationError.
ResearchImportedDocument importDocument(const QString& path, WorkPool& readers, std::stop_token token = {},
                                        ImportHooks hooks = {});

// The body of an import, on the calling thread.
ResearchImportedDocument performImport(const QString& path, std::stop_token token = {}, const ImportHooks& hooks = {});

// The text path: plain and converted documents and RTFD packages, as one section.
Content importText(const QString& path, bool isPackage, std::stop_token token = {});

// An EPUB book chapter by chapter in spine order, then its text supplements.
Content importEPUB(const QString& path, std::stop_token token = {});

// An image or multi-frame image (TIFF, animated formats), frame by frame by
// `recognizer`. Sizes are checked on the headers of every frame before the
// first is decoded; one frame is held decoded at a time.
Content importImage(const QString& path, const Recognizer& recognizer, std::stop_token token = {});

} // namespace qm::ResearchDocumentImporter
