// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantMessageRowContext.h"

namespace qm {

// Looks up a message's dossier and attachments by id and answers null for an unset or unknown one;
// the pointers lead into the stores' own containers, so callers copy what they keep beyond the
// redraw.
const ResearchDossier* AssistantMessageRowContext::dossier(const std::optional<QUuid>& id) const
{
    if (!id)
        return nullptr;
    for (const ResearchDossier& candidate : dossiers)
        if (candidate.id == *id)
            return &candidate;
    return nullptr;
}

const AssistantAttachment* AssistantMessageRowContext::attachment(const QUuid& id) const
{
    if (!attachments)
        return nullptr;
    const auto found = attachments->find(id);
    return found == attachments->end() ? nullptr : &found->second.attachment;
}

} // namespace qm
