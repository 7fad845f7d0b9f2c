// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/AssistantPromptBuilding.h"

namespace qm {

// The assistant's prompt building as a quick answer reaches it: the context
// builder over a one-off "Quick Ask" chat holding the question, and the
// citation check. The role hands over citation ids without their excerpts, so
// a claim counts as uncited when it carries no allowlisted marker.
class AssistantContextPromptBuilding final : public AssistantPromptBuilding {
public:
    PromptPackage buildPromptPackage(const QString& question, const Retrieval& retrieval,
                                     int characterBudget) override;
    CitationCheck validateCitationMarkers(const QString& text, const QStringList& allowlist) override;
};

} // namespace qm
