// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantMessageRowContext.h"

namespace qm {

std::optional<ResearchDossier> AssistantMessageRowContext::dossier(const std::optional<QUuid>& id) const
{
    if (!id)
        return std::nullopt;
    for (const ResearchDossier& candidate : dossiers)
        if (candidate.id == *id)
            return candidate;
    return std::nullopt;
}

} // namespace qm
