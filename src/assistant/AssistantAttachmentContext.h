// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantAttachment.h"

#include <QHashFunctions>
#include <QString>

#include <cstddef>

namespace qm {

// An attachment together with its whole extracted text, as the store loads it
// from the record file and the text file.
struct AssistantAttachmentContext {
    AssistantAttachment attachment;
    QString extractedText;

    friend bool operator==(const AssistantAttachmentContext&, const AssistantAttachmentContext&) = default;
};

inline size_t qHash(const AssistantAttachmentContext& context, size_t seed = 0)
{
    return qHashMulti(seed, context.attachment, context.extractedText);
}

} // namespace qm
