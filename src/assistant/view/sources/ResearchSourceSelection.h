// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantAttachmentContext.h"
#include "assistant/AssistantConversation.h"
#include "assistant/chat/AssistantStore.h"
#include "research/ResearchDossier.h"
#include "research/ResearchSource.h"

#include <QString>
#include <QUuid>

#include <map>
#include <optional>
#include <vector>

namespace qm {

// Which research sources a chat works on now, as the research sources sheet
// shows them, and the list a checkbox change sends. Pure functions over the
// stores' published state, so the sheet recomputes them at every redraw.
class ResearchSourceSelection {
public:
    using Attachments = std::map<QUuid, AssistantAttachmentContext>;

    // Waiting document attachments first (their research sources), then the
    // chat's own list (present but empty counts: it means "none"), then its
    // saved collection's sources; otherwise nothing.
    static std::vector<QUuid> selectedSourceIDs(const AssistantStore::ResearchScope& scope,
                                                const Attachments& attachments,
                                                const std::optional<AssistantConversation>& chat,
                                                const std::vector<ResearchDossier>& dossiers);
    // `ids` with `id` appended (unless it is there already) or with every
    // occurrence of it removed.
    static std::vector<QUuid> toggled(std::vector<QUuid> ids, const QUuid& id, bool on);
    // The research sources of the given attachments, in order; missing
    // attachments and those that are no research source are skipped.
    static std::vector<QUuid> attachmentSourceIDs(const std::vector<QUuid>& attachmentIDs,
                                                  const Attachments& attachments);
    // The bibliography's title without surrounding white space, or the
    // display name as stored when that leaves nothing.
    static QString sourceTitle(const ResearchSource& source);

    ResearchSourceSelection() = delete;
};

} // namespace qm
