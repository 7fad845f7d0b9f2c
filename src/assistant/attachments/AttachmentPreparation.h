// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantPreparedAttachment.h"
#include "documents/AssistantAttachmentImporter.h"
#include "research/import/ResearchDocumentImporter.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <stop_token>

// A file dropped on a chat, or picked for it, made into an attachment: its
// text taken out locally (documents through the research import, images by
// text recognition, the image itself kept for a vision model), refused when
// its type is not taken, it is over the local limit, it has no text, or it
// changed while it was read. Nothing is written; storing is the chat store's.
namespace qm::AssistantAttachmentImporter {

inline constexpr qint64 imageByteLimit = 26'214'400;    // 25 MiB
inline constexpr qint64 documentByteLimit = 52'428'800; // 50 MiB
inline constexpr auto noRecognizedText = "(no text recognized in the image)";

// Seams for tests; production passes none.
struct PrepareHooks {
    // Runs after the text was taken out and before the second snapshot.
    std::function<void()> beforeSecondSnapshot;
    ResearchDocumentImporter::ImportHooks import;
};

// Blocks on the caller's worker; a document is read on a thread of
// `readers`. Throws ImportError, DocumentExtractor::Error (the read failure
// "the source changed during import; try again after saving it" among them),
// the snapshot's errors, or CancellationError.
AssistantPreparedAttachment prepare(const QString& path, const QUuid& conversationID,
                                    const ResearchDocumentImporter::Recognizer& recognizer, WorkPool& readers,
                                    std::stop_token token = {}, const PrepareHooks& hooks = {});

// The file's type as a uniform type identifier ("public.png", "com.adobe.pdf"
// ...), from its content and name; "public.data" for any other.
QString contentType(const QString& path);

} // namespace qm::AssistantAttachmentImporter
