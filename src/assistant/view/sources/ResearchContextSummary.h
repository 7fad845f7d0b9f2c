// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantAttachmentContext.h"
#include "assistant/chat/AssistantStore.h"
#include "research/ResearchDossier.h"
#include "research/ResearchSource.h"

#include <QString>
#include <QUuid>

#include <map>
#include <optional>
#include <vector>

namespace qm {

// What the chat's next research request will read, in the words of the
// research context panel: the sources it covers, their names, how much text
// it reads and what the chosen task does. Built afresh from the stores'
// published state at every redraw; the texts are looked up in the interface
// language when they are made.
class ResearchContextSummary {
public:
    using Attachments = std::map<QUuid, AssistantAttachmentContext>;

    // `sources` must outlive the summary (the research store's published list).
    ResearchContextSummary(AssistantStore::ResearchScope scope, Attachments attachments,
                           const std::vector<ResearchSource>& sources, const std::vector<ResearchDossier>& dossiers,
                           const QString& draft);

    // The scope's sources, then those of its attachments, each once.
    const std::vector<QUuid>& scopeSourceIDs() const { return m_scopeSourceIDs; }
    // The collection the scope names, when the research library holds it.
    const std::optional<ResearchDossier>& activeDossier() const { return m_activeDossier; }
    // Whether the draft asks for an exact count of a word or phrase.
    bool isCountRequest() const { return m_isCountRequest; }
    AssistantResearchMode mode() const { return m_scope.mode; }
    bool usesNewAttachments() const { return m_scope.usesNewAttachments; }
    // "Analyze saved passages" needs a collection with an included passage.
    bool canAnalyze() const;

    // The names of what the request reads, joined with " · ".
    QString sourceSummary() const;
    // "Collection: …" while analysing a collection the library holds; empty otherwise.
    QString collectionLine() const;
    // The task's name, empty for the automatic task.
    QString taskName() const;
    QString scopeText() const;
    QString modeDescription() const;

    // The name of each task, as the picker lists it.
    static QString taskTitle(AssistantResearchMode mode);

private:
    // Attachments of the scope that are no research source, or that the chat
    // no longer holds: each is read whole, as one more source.
    int plainAttachmentCount() const;

    AssistantStore::ResearchScope m_scope;
    Attachments m_attachments;
    const std::vector<ResearchSource>& m_sources;
    std::vector<QUuid> m_scopeSourceIDs;
    std::optional<ResearchDossier> m_activeDossier;
    bool m_isCountRequest = false;
};

} // namespace qm
