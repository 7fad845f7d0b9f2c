// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantResearchRequest.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace qm {

// One chat turn on its way: its text and attachments, whether it empties the
// composer, the failed answer it replaces and its research request.
struct AssistantPendingSend {
    QString text;
    std::vector<QUuid> attachmentIDs;
    bool consumeComposer = true;
    std::optional<QUuid> retryAssistantMessageID;
    std::optional<AssistantResearchRequest> researchRequest;
};

} // namespace qm
