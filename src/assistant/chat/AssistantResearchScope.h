// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantConversation.h"

#include <QUuid>

#include <optional>
#include <vector>

namespace qm {

// What a research request of a chat covers: research sources, chat
// attachments, the saved research it continues and how it is answered.
struct AssistantResearchScope {
    std::vector<QUuid> sourceIDs;
    std::vector<QUuid> attachmentIDs;
    std::optional<QUuid> dossierID;
    AssistantResearchMode mode = AssistantResearchMode::automatic;
    bool usesNewAttachments = false;
    friend bool operator==(const AssistantResearchScope&, const AssistantResearchScope&) = default;
};

} // namespace qm
