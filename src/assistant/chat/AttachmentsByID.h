// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantAttachmentContext.h"

#include <QUuid>

#include <map>
#include <vector>

namespace qm {

// A chat's attachments as the store keeps them: keyed by their id.
inline std::map<QUuid, AssistantAttachmentContext> attachmentsByID(
    const std::vector<AssistantAttachmentContext>& contexts)
{
    std::map<QUuid, AssistantAttachmentContext> keyed;
    for (const auto& context : contexts)
        keyed.emplace(context.attachment.id, context);
    return keyed;
}

} // namespace qm
