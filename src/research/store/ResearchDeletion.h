// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/store/ResearchStorePart.h"

namespace qm {

// Deleting research items, each with what depends on it: collections,
// sources (and the collections built on them), counts, analyses and passages.
// Owned by the store; main thread.
class ResearchDeletion : public ResearchStorePart {
public:
    explicit ResearchDeletion(ResearchStore& store);
    ~ResearchDeletion() override;

    // Each `done` hears whether the change was written.
    void deleteDossier(const QUuid& id, std::function<void(bool)> done = {});
    void deleteSource(const QUuid& id, std::function<void(bool)> done = {});
    void deleteCount(const QUuid& dossierID, const QUuid& countID, std::function<void(bool)> done = {});
    void deleteAnalysis(const QUuid& dossierID, const QUuid& analysisID, std::function<void(bool)> done = {});
    void deleteEvidence(const QUuid& dossierID, const std::vector<QUuid>& evidenceIDs,
                        std::function<void(bool)> done = {});
    // How many analyses of the collection use any of the passages.
    int analysesCitingEvidence(const QUuid& dossierID, const std::vector<QUuid>& evidenceIDs) const;
    static QSet<QUuid> analysisIDsUsingEvidence(const ResearchDossier& dossier, const QSet<QUuid>& evidenceIDs);

private:
    // Runs `change` on the collection when it is there and saves what it
    // returns under the busy flag; none: refused, nothing written.
    void openDossierChange(const QUuid& dossierID,
                           std::function<std::optional<ResearchDossier>(const ResearchDossier&)> change,
                           std::function<void(bool)> done);
    void dropDossier(const QUuid& id);
};

} // namespace qm
