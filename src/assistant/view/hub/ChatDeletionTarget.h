// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantAttachment.h"
#include "assistant/AssistantMessage.h"

#include <QString>
#include <QUuid>

#include <variant>

namespace qm {

// What a pending deletion on the chat screen is about: a message (with its
// exchange), a chat file, the whole contents of a chat, or the live-listen
// transcript. It is a copy taken when the delete action was chosen, so the
// deletion works on it even when the chat changed meanwhile.
struct ChatDeletionTarget {
    struct Contents {
        QUuid conversationID;
    };
    struct Transcript {
        bool wasListening = false; // listen mode ran when the request was made
    };
    std::variant<AssistantMessage, AssistantAttachment, Contents, Transcript> item;

    // The confirmation's title and message, in the interface language. The
    // file name of a chat file is shown as stored, on its own line.
    QString title() const;
    QString message() const;
};

} // namespace qm
