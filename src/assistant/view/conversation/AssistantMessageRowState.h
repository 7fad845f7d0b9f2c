// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantMessage.h"
#include "research/ResearchDossier.h"

#include <QString>

#include <optional>

namespace qm {

// Which pieces a message row shows, worked out from the message and what the
// stores hold now; the row keeps no state of its own, so an answer streams,
// finishes, fails or is retried by the same rules.
struct AssistantMessageRowState {
    enum class Body { none, styledText, researchResult, researchAnswer };
    enum class Progress { none, research, thinking };

    struct Inputs {
        AssistantMessage message;
        QString displayText; // the message's display text
        std::optional<ResearchDossier> savedResearch; // the dossier of its researchDossierID, if still there
        std::optional<QString> researchProgress;      // the store's research progress line
        // The built-in language model's download, when one is listed:
        // present, and its fraction when known.
        bool languageModelDownloading = false;
        std::optional<double> languageModelFraction;
    };

    bool showsReasoning = false;
    Body body = Body::none;
    Progress progress = Progress::none;
    QString progressText; // the research progress, or the waiting line
    bool showsCitations = false;
    bool showsAttachments = false;
    bool showsStatusLine = false;
    bool showsActionBar = false;
    bool showsSavedResearchLink = false;
    bool showsActionsMenu = false;

    static AssistantMessageRowState of(const Inputs& inputs);
    // "Thinking locally…", or the language model's download with its whole percent.
    static QString thinkingText(bool languageModelDownloading, const std::optional<double>& fraction);
};

} // namespace qm
