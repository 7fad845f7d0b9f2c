// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantAttachmentContext.h"
#include "assistant/view/citations/AssistantCitationSourceInputs.h"
#include "library/AssistantRAGCitation.h"
#include "research/ResearchDossier.h"

#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <map>
#include <optional>
#include <span>

namespace qm {

class WorkPool;

// What the message rows read of the stores and of the chat screen besides the
// message itself, gathered once per redraw, and the chat screen's answers to
// the rows' research and source links. The dossiers and the attachments are
// the stores' own, not copies: they are read during the redraw only, and a
// row keeps what it needs of them.
struct AssistantMessageRowContext {
    std::span<const ResearchDossier> dossiers;
    // None: no attachment is held.
    const std::map<QUuid, AssistantAttachmentContext>* attachments = nullptr;
    std::optional<QString> researchProgress;
    bool isGenerating = false;
    bool isReadyForInput = false;
    // The built-in language model's download, when one is listed, and its
    // fraction when known.
    bool languageModelDownloading = false;
    std::optional<double> languageModelFraction;
    // Read-aloud: whether anything plays, and the message last sent to it.
    bool isSpeaking = false;
    std::optional<QUuid> readingMessageID;
    QSet<QUuid> expandedReasoning;
    // The interface language and "ui.showModelNames", read once per redraw
    // of the chat: the texts of a row depend on them.
    QString language;
    bool showModelNames = false;
    // What the citation strips know of the sources, and where they look at
    // the cited files (none: not looked at).
    AssistantCitationSourceInputs citationInputs;
    WorkPool* citationWork = nullptr;

    // Opens a saved research task, at a passage when one is given.
    std::function<void(const QUuid& dossierID, const std::optional<QUuid>& passageID)> openResearch;
    // Opens a cited source once its state allows it.
    std::function<void(const AssistantRAGCitation& citation)> openSource;

    // The dossier with the id, when the research store still holds it.
    const ResearchDossier* dossier(const std::optional<QUuid>& id) const;
    // The attachment with the id, when the chat store still holds it.
    const AssistantAttachment* attachment(const QUuid& id) const;
};

} // namespace qm
