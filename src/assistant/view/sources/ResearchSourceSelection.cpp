// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResearchSourceSelection.h"

#include <algorithm>

namespace qm {

// Answers which sources a chat works on, how a checkbox changes that list and what a source is
// called. It keeps no state: each function computes its result from its arguments and returns a
// new value. selectedSourceIDs uses attachmentSourceIDs when new attachments decide the selection.
std::vector<QUuid> ResearchSourceSelection::attachmentSourceIDs(const std::vector<QUuid>& attachmentIDs,
                                                                const Attachments& attachments)
{
    std::vector<QUuid> sourceIDs;
    for (const QUuid& id : attachmentIDs) {
        const auto found = attachments.find(id);
        if (found != attachments.end() && found->second.attachment.researchSourceID)
            sourceIDs.push_back(*found->second.attachment.researchSourceID);
    }
    return sourceIDs;
}

std::vector<QUuid> ResearchSourceSelection::selectedSourceIDs(const AssistantStore::ResearchScope& scope,
                                                              const Attachments& attachments,
                                                              const std::optional<AssistantConversation>& chat,
                                                              const std::vector<ResearchDossier>& dossiers)
{
    // This answer is final even when it is empty: new attachments without a research source give
    // an empty selection and don't fall back to the chat's own list.
    if (scope.usesNewAttachments)
        return attachmentSourceIDs(scope.attachmentIDs, attachments);
    if (chat && chat->researchSourceIDs)
        return *chat->researchSourceIDs;
    if (chat && chat->researchDossierID) {
        const auto dossier = std::find_if(dossiers.begin(), dossiers.end(), [&](const ResearchDossier& candidate) {
            return candidate.id == *chat->researchDossierID;
        });
        // A chat whose saved collection is not in the list ends with an empty selection.
        if (dossier != dossiers.end())
            return dossier->sourceIDs;
    }
    return {};
}

std::vector<QUuid> ResearchSourceSelection::toggled(std::vector<QUuid> ids, const QUuid& id, bool on)
{
    // The list is taken by value, so the caller's copy stays as it was. Switching B on in A, B
    // changes nothing; switching A off leaves B.
    if (!on)
        std::erase(ids, id);
    else if (std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(id);
    return ids;
}

QString ResearchSourceSelection::sourceTitle(const ResearchSource& source)
{
    // The trimmed title is also the one returned, so a title of spaces alone counts as empty.
    const QString title = source.bibliography.title.trimmed();
    return title.isEmpty() ? source.displayName : title;
}

} // namespace qm
