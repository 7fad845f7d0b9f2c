// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchAnalysis.h"
#include "research/ResearchCountResult.h"
#include "research/ResearchDossier.h"
#include "research/ResearchSource.h"

#include <QString>
#include <QUuid>

#include <vector>

namespace qm {

class ResearchStore;

// The deletion waiting for the user's confirmation, with what the question
// names: a research, a source, or a count, analysis or passages of the
// research `dossierID`.
struct ResearchDeletionRequest {
    enum class Kind { dossier, source, count, analysis, evidence };

    Kind kind = Kind::dossier;
    ResearchDossier dossier;
    ResearchSource source;
    QUuid dossierID;
    ResearchCountResult count;
    ResearchAnalysis analysis;
    std::vector<QUuid> evidenceIDs;

    static ResearchDeletionRequest ofDossier(const ResearchDossier& dossier);
    static ResearchDeletionRequest ofSource(const ResearchSource& source);
    static ResearchDeletionRequest ofCount(const QUuid& dossierID, const ResearchCountResult& count);
    static ResearchDeletionRequest ofAnalysis(const QUuid& dossierID, const ResearchAnalysis& analysis);
    static ResearchDeletionRequest ofEvidence(const QUuid& dossierID, std::vector<QUuid> evidenceIDs);

    // The question's title, in the interface language.
    QString title() const;
    // What is deleted and what is kept, in the interface language; the
    // research, a statistics calculation and citing analyses are looked up
    // among the store's records.
    QString message(const ResearchStore& store) const;
    // Whether the count or analysis is part of a statistics calculation of
    // the research with `dossierID` among `dossiers`.
    bool isPartOfCalculation(const std::vector<ResearchDossier>& dossiers) const;
};

} // namespace qm
