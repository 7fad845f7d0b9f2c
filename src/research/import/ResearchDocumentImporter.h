// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/import/ResearchImportContent.h"
#include "research/import/ResearchImportedDocument.h"

#include <QString>

#include <functional>
#include <stop_token>

// Turns one file the user adds to research, or attaches to a chat, into one
// immutable research text with its sections, bibliography, warnings, note and
// the digest of the original, or into nothing: every failure ends the whole
// import. Stateless.
namespace qm::ResearchDocumentImporter {

// Seams for tests; production passes none.
struct ImportHooks {
    // Runs after the text was read and before the second digest is taken.
    std::function<void()> betweenDigests;
};

// Runs the import on a worker of the shared pool while the caller waits. A
// stop of `token` ends the wait at once with CancellationError (never another
// error), also when the document was already finished, and stops the work at
// its next check. Throws DocumentExtractor::Error,
// AssistantAttachmentImporter::ImportError, std::system_error or
// CancellationError.
ResearchImportedDocument importDocument(const QString& path, std::stop_token token = {}, ImportHooks hooks = {});

// The body of an import, on the calling thread.
ResearchImportedDocument performImport(const QString& path, std::stop_token token = {}, const ImportHooks& hooks = {});

// The text path: plain and converted documents and RTFD packages, as one section.
Content importText(const QString& path, bool isPackage, std::stop_token token = {});

} // namespace qm::ResearchDocumentImporter
