// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantAttachmentContext.h"
#include "assistant/AssistantPreparedAttachment.h"
#include "research/import/ResearchDocumentImporter.h"

#include <QString>
#include <QUuid>

#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace qm {

class AssistantStore;
struct AssistantAttachment;

// Files attached to the selected chat: made into attachments off the main
// thread, stored by the chat repository, offered to the research store when
// they became research sources, and removed again. Failures show in the
// store's error line. Main thread.
class AssistantAttachmentImports {
public:
    explicit AssistantAttachmentImports(AssistantStore& store);

    // One file into the selected chat's composer, removing one, and the
    // composer's attachments as shown.
    void importAttachments(const QString& path, std::function<void()> done = {});
    void deleteAttachment(const QUuid& attachmentID, std::function<void(bool)> done = {});
    std::vector<AssistantAttachmentContext> pendingAttachmentContexts() const;
    // Reads the text of an image or a scanned page; empty: the local recognizer.
    void setAttachmentRecognizer(ResearchDocumentImporter::Recognizer recognizer)
    {
        m_attachmentRecognizer = std::move(recognizer);
    }

private:
    void storeImportedAttachment(AssistantPreparedAttachment prepared, std::function<void(std::exception_ptr)> done);
    void registerResearchSource(const AssistantAttachment& stored, std::function<void(std::exception_ptr)> done);
    void recoverFromAttachmentDeletion(const QUuid& conversationID, std::exception_ptr error,
                                       std::function<void(bool)> done);

    AssistantStore& m_store;
    ResearchDocumentImporter::Recognizer m_attachmentRecognizer;
    // Going away stops a running import and waits for it.
    std::jthread m_importWorker;
};

} // namespace qm
