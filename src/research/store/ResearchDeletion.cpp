// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/store/ResearchDeletion.h"

#include "research/ResearchAnalysisEngine.h"
#include "research/ResearchCoding.h"
#include "research/ResearchEngine.h"
#include "research/repository/ResearchRepository.h"
#include "research/store/ResearchStore.h"

#include <algorithm>

namespace qm {

namespace {

template <typename Record>
void eraseIDs(std::vector<Record>& records, const QSet<QUuid>& ids)
{
    std::erase_if(records, [&](const Record& record) { return ids.contains(record.id); });
}

} // namespace

ResearchDeletion::ResearchDeletion(ResearchStore& store) : ResearchStorePart(store) {}

ResearchDeletion::~ResearchDeletion() = default;

void ResearchDeletion::openDossierChange(const QUuid& dossierID,
                                      std::function<std::optional<ResearchDossier>(const ResearchDossier&)> change,
                                      std::function<void(bool)> done)
{
    QPointer<ResearchDeletion> self(this);
    m_store.openChange(
        [self, dossierID, change = std::move(change), done] {
            const auto known = std::ranges::find_if(self->m_store.m_dossiers, [&](const ResearchDossier& d) { return d.id == dossierID; });
            std::optional<ResearchDossier> changed =
                known == self->m_store.m_dossiers.end() ? std::nullopt : change(*known);
            if (!changed) {
                if (done)
                    done(false);
                return;
            }
            self->m_store.setBusy(true);
            self->m_store.persistDossier(*changed, [self, done](ResearchDone saved) {
                if (self)
                    self->m_store.endChange(saved, done);
            });
        },
        done);
}

void ResearchDeletion::deleteDossier(const QUuid& id, std::function<void(bool)> done)
{
    QM_EXPECT_MAIN_THREAD();
    QPointer<ResearchDeletion> self(this);
    m_store.openChange(
        [self, id, done] {
            self->m_store.setBusy(true);
            self->m_store.m_repository.performVoid([id](ResearchRepository& repository) { repository.deleteDossier(id); },
                                           [self, id, done](ResearchDone deleted) {
                                               if (!self)
                                                   return;
                                               if (deleted.succeeded())
                                                   self->dropDossier(id);
                                               self->m_store.endChange(deleted, done);
                                           });
        },
        done);
}

void ResearchDeletion::dropDossier(const QUuid& id)
{
    std::vector<ResearchDossier> dossiers = m_store.m_dossiers;
    std::erase_if(dossiers, [&](const ResearchDossier& d) { return d.id == id; });
    m_store.setDossiers(std::move(dossiers));
    if (m_store.m_selectedDossierID == id)
        m_store.setSelectedDossierID(m_store.m_dossiers.empty() ? std::nullopt : std::optional(m_store.m_dossiers.front().id));
}

void ResearchDeletion::deleteSource(const QUuid& id, std::function<void(bool)> done)
{
    QM_EXPECT_MAIN_THREAD();
    QPointer<ResearchDeletion> self(this);
    m_store.openChange(
        [self, id, done] {
            self->m_store.setBusy(true);
            self->m_store.m_repository.performVoid([id](ResearchRepository& repository) { repository.deleteSource(id); },
                                           [self, id, done](ResearchDone deleted) {
                                               if (!self)
                                                   return;
                                               if (deleted.succeeded()) {
                                                   std::vector<ResearchSource> sources = self->m_store.m_sources;
                                                   eraseIDs(sources, {id});
                                                   self->m_store.setSources(std::move(sources));
                                               }
                                               self->m_store.endChange(deleted, done);
                                           });
        },
        done);
}

void ResearchDeletion::deleteCount(const QUuid& dossierID, const QUuid& countID, std::function<void(bool)> done)
{
    QM_EXPECT_MAIN_THREAD();
    openDossierChange(
        dossierID,
        [countID](const ResearchDossier& dossier) -> std::optional<ResearchDossier> {
            if (std::ranges::none_of(dossier.counts, [&](const ResearchCountResult& c) { return c.id == countID; }))
                return std::nullopt;
            ResearchDossier copy = dossier;
            // A count of a statistics calculation takes the whole calculation along.
            QSet<QUuid> calculations;
            QSet<QUuid> counts{countID};
            for (const ResearchStatisticsResult& result : copy.statistics.value_or(std::vector<ResearchStatisticsResult>{})) {
                if (std::ranges::none_of(result.terms, [&](const ResearchCountResult& t) { return t.id == countID; }))
                    continue;
                calculations.insert(result.id);
                for (const ResearchCountResult& term : result.terms)
                    counts.insert(term.id);
            }
            if (copy.statistics)
                eraseIDs(*copy.statistics, calculations);
            eraseIDs(copy.analyses, calculations);
            eraseIDs(copy.counts, counts);
            return copy;
        },
        std::move(done));
}

void ResearchDeletion::deleteAnalysis(const QUuid& dossierID, const QUuid& analysisID, std::function<void(bool)> done)
{
    QM_EXPECT_MAIN_THREAD();
    openDossierChange(
        dossierID,
        [analysisID](const ResearchDossier& dossier) -> std::optional<ResearchDossier> {
            if (std::ranges::none_of(dossier.analyses, [&](const ResearchAnalysis& a) { return a.id == analysisID; }))
                return std::nullopt;
            ResearchDossier copy = dossier;
            // A statistics report takes its calculation and word counts along.
            QSet<QUuid> counts;
            for (const ResearchStatisticsResult& result : copy.statistics.value_or(std::vector<ResearchStatisticsResult>{})) {
                if (result.id != analysisID)
                    continue;
                for (const ResearchCountResult& term : result.terms)
                    counts.insert(term.id);
            }
            if (copy.statistics)
                eraseIDs(*copy.statistics, {analysisID});
            eraseIDs(copy.counts, counts);
            eraseIDs(copy.analyses, {analysisID});
            return copy;
        },
        std::move(done));
}

void ResearchDeletion::deleteEvidence(const QUuid& dossierID, const std::vector<QUuid>& evidenceIDs,
                                   std::function<void(bool)> done)
{
    QM_EXPECT_MAIN_THREAD();
    QPointer<ResearchDeletion> self(this);
    const QSet<QUuid> requested(evidenceIDs.begin(), evidenceIDs.end());
    openDossierChange(
        dossierID,
        [self, requested](const ResearchDossier& dossier) -> std::optional<ResearchDossier> {
            std::vector<ResearchEvidence> removed;
            QSet<QUuid> removedIDs;
            for (const ResearchEvidence& evidence : dossier.evidence) {
                if (requested.contains(evidence.id)) {
                    removed.push_back(evidence);
                    removedIDs.insert(evidence.id);
                }
            }
            if (removed.empty())
                return std::nullopt;
            const QSet<QUuid> analyses = analysisIDsUsingEvidence(dossier, removedIDs);
            ResearchDossier copy = dossier;
            const std::vector<QUuid> earlier = copy.deletedEvidenceIDs.value_or(std::vector<QUuid>{});
            QSet<QUuid> deleted(earlier.begin(), earlier.end());
            deleted.unite(removedIDs);
            // The range id too, so a later scan that finds the same text again
            // leaves it deleted, unless a kept passage carries that id.
            for (const ResearchEvidence& evidence : removed) {
                const auto source = std::ranges::find_if(self->m_store.m_sources, [&](const ResearchSource& s) { return s.id == evidence.sourceID; });
                if (source == self->m_store.m_sources.end())
                    continue;
                const QUuid rangeID = ResearchEngine::evidenceID(*source, evidence.startUTF16Offset,
                                                                 evidence.endUTF16Offset - evidence.startUTF16Offset);
                const bool kept = std::ranges::any_of(dossier.evidence, [&](const ResearchEvidence& e) {
                    return e.id == rangeID && !removedIDs.contains(e.id);
                });
                if (!kept)
                    deleted.insert(rangeID);
            }
            std::vector<QUuid> sorted(deleted.begin(), deleted.end());
            std::ranges::sort(sorted, [](const QUuid& a, const QUuid& b) {
                return researchcoding::uuidText(a).toUtf8() < researchcoding::uuidText(b).toUtf8();
            });
            copy.deletedEvidenceIDs = std::move(sorted);
            eraseIDs(copy.evidence, removedIDs);
            eraseIDs(copy.analyses, analyses);
            return copy;
        },
        std::move(done));
}

int ResearchDeletion::analysesCitingEvidence(const QUuid& dossierID, const std::vector<QUuid>& evidenceIDs) const
{
    QM_EXPECT_MAIN_THREAD();
    const auto known = std::ranges::find_if(m_store.m_dossiers, [&](const ResearchDossier& d) { return d.id == dossierID; });
    if (known == m_store.m_dossiers.end())
        return 0;
    return int(analysisIDsUsingEvidence(*known, QSet<QUuid>(evidenceIDs.begin(), evidenceIDs.end())).size());
}

QSet<QUuid> ResearchDeletion::analysisIDsUsingEvidence(const ResearchDossier& dossier, const QSet<QUuid>& evidenceIDs)
{
    QSet<QUuid> users;
    for (const ResearchAnalysis& analysis : dossier.analyses) {
        bool uses = analysis.work && std::ranges::any_of(analysis.work->evidence, [&](const ResearchEvidence& e) {
            return evidenceIDs.contains(e.id);
        });
        uses = uses || ResearchAnalysisEngine::citedEvidenceIDs({analysis.text}).intersects(evidenceIDs);
        if (uses)
            users.insert(analysis.id);
    }
    return users;
}

} // namespace qm
