// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Localization.h"
#include "core/roles/AssistantPromptBuilding.h"
#include "core/roles/NullRole.h"

namespace qm {

// No assistant prompt building: a quick answer over a transcript fails with a
// sentence that says so (one without context needs none), and no marker is
// trusted.
class NullAssistantPromptBuilding final : public NullRole<AssistantPromptBuilding> {
public:
    NullAssistantPromptBuilding() : NullRole(QStringLiteral("The assistant's prompt building")) {}
    PromptPackage buildPromptPackage(const QString&, const Retrieval&, int) override
    {
        noteUse();
        throw Unavailable(localizedFromDefaults(
            QStringLiteral("Answers about a transcript need the assistant, which is not part of this build.")));
    }
    CitationCheck validateCitationMarkers(const QString& text, const QStringList&) override
    {
        noteUse();
        return {text, {}, {}, 0};
    }
};

} // namespace qm
