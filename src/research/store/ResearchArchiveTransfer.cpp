// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/store/ResearchArchiveTransfer.h"

#include "core/Localization.h"
#include "research/ResearchArchive.h"
#include "research/ResearchEngine.h"
#include "research/ResearchFailure.h"
#include "research/repository/ResearchRepository.h"
#include "research/store/ResearchStore.h"

#include <algorithm>

namespace qm {

// Writes the selected collection out as Markdown or as an archive, and brings an archive back into
// the store. An import is one store change: the archive is loaded off the main flow, checked
// against the loaded sources, then its sources are saved one after another and its dossier last.
// Each step starts from the completion of the one before, and endChange closes the change with
// success or the first error. The callbacks hold a guarded pointer and do nothing once this object
// is gone.
ResearchArchiveTransfer::ResearchArchiveTransfer(ResearchStore& store) : ResearchStorePart(store) {}

ResearchArchiveTransfer::~ResearchArchiveTransfer() = default;

std::optional<QString> ResearchArchiveTransfer::exportMarkdown()
{
    QM_EXPECT_MAIN_THREAD();
    // A refusal is no text at all, never an empty report a caller could save.
    if (m_store.hasUnsavedEvidenceEdits()) {
        m_store.setErrorMessage(localizedFromDefaults(ResearchStore::waitForNotesMessage));
        return std::nullopt;
    }
    const std::optional<ResearchDossier> dossier = m_store.selectedDossier();
    if (!dossier)
        return std::nullopt;
    return ResearchEngine::markdownExport(*dossier, m_store.selectedSources());
}

// Refusals are thrown here, while exportMarkdown sets the store's error message and returns
// nothing, so a caller has to catch ResearchFailure to show the reason.
QByteArray ResearchArchiveTransfer::exportArchive() const
{
    QM_EXPECT_MAIN_THREAD();
    if (m_store.hasUnsavedEvidenceEdits())
        throw ResearchFailure(QString::fromUtf8(ResearchStore::waitForNotesMessage));
    const std::optional<ResearchDossier> dossier = m_store.selectedDossier();
    if (!dossier)
        throw ResearchFailure(QString::fromUtf8(chooseDossierMessage));
    ResearchArchive archive;
    archive.schemaVersion = ResearchArchive::currentSchemaVersion;
    archive.dossier = *dossier;
    archive.sources = m_store.selectedSources();
    return archive.encoded();
}

void ResearchArchiveTransfer::importArchive(const QString& path, std::function<void(bool)> done)
{
    QM_EXPECT_MAIN_THREAD();
    QPointer<ResearchArchiveTransfer> self(this);
    m_store.openChange(
        [self, path, done] {
            self->m_store.setBusy(true);
            self->m_store.setErrorMessage(std::nullopt);
            self->m_store.runDetached<ResearchArchive>(
                [path](std::stop_token token) { return ResearchArchive::load(path, {}, token); }, {},
                [self, done](ResearchOutcome<ResearchArchive> loaded) {
                    if (!self)
                        return;
                    if (!loaded.succeeded()) {
                        self->m_store.endChange({std::nullopt, loaded.error}, done);
                        return;
                    }
                    // Every conflict is found before anything is written.
                    for (const ResearchSource& source : loaded.value->sources) {
                        if (self->conflictsWithLoadedSource(source)) {
                            self->m_store.endChange({std::nullopt, std::make_exception_ptr(ResearchFailure(
                                                               QString::fromUtf8(importConflictMessage)))},
                                            done);
                            return;
                        }
                    }
                    self->importArchiveSource(std::move(*loaded.value), 0, done);
                });
        },
        done);
}

// The same id with the same digest is no conflict; importArchiveSource treats that source as
// already present.
bool ResearchArchiveTransfer::conflictsWithLoadedSource(const ResearchSource& source) const
{
    return std::ranges::any_of(m_store.m_sources, [&](const ResearchSource& s) {
        return s.id == source.id && s.digest != source.digest;
    });
}

// Handles the source at index and calls itself for the next, directly when there is nothing to
// write and otherwise from the completion of the save.
void ResearchArchiveTransfer::importArchiveSource(ResearchArchive archive, std::size_t index, std::function<void(bool)> done)
{
    if (index >= archive.sources.size()) {
        // The dossier goes last, so the sources it came with are already stored when it is
        // written.
        importArchiveDossier(std::move(archive.dossier), done);
        return;
    }
    // Copied out because the archive itself is moved into the completion below.
    const ResearchSource source = archive.sources[index];
    // Checked again because the loaded list grows during the import. If an archive holds one id
    // twice with different digests, the first is saved and the second is caught only here.
    if (conflictsWithLoadedSource(source)) {
        m_store.endChange({std::nullopt, std::make_exception_ptr(ResearchFailure(QString::fromUtf8(importConflictMessage)))},
                  done);
        return;
    }
    if (std::ranges::any_of(m_store.m_sources, [&](const ResearchSource& s) { return s.id == source.id; })) {
        importArchiveSource(std::move(archive), index + 1, std::move(done));
        return;
    }
    QPointer<ResearchArchiveTransfer> self(this);
    m_store.m_repository.performVoid(
        [source](ResearchRepository& repository) { repository.saveSource(source); },
        [self, source, archive = std::move(archive), index, done](ResearchDone saved) mutable {
            if (!self)
                return;
            if (!saved.succeeded()) {
                // A failed save ends the import before the dossier is written; sources saved by
                // earlier steps stay in the store.
                self->m_store.endChange(saved, done);
                return;
            }
            // The loaded list gets the source only after the repository has saved it, so a failed
            // write leaves the list as it was.
            std::vector<ResearchSource> sources = self->m_store.m_sources;
            sources.push_back(source);
            self->m_store.setSources(std::move(sources));
            self->importArchiveSource(std::move(archive), index + 1, std::move(done));
        });
}

void ResearchArchiveTransfer::importArchiveDossier(ResearchDossier dossier, std::function<void(bool)> done)
{
    // Another copy of a collection that is already here comes in beside it.
    if (std::ranges::any_of(m_store.m_dossiers, [&](const ResearchDossier& d) { return d.id == dossier.id; }))
        dossier.id = QUuid::createUuid();
    // No job is running for a collection that has just been imported, so a running state from the
    // archive becomes paused. The same goes for its analyses below, which can then be resumed from
    // their checkpoints.
    if (dossier.status == ResearchRunStatus::running)
        dossier.status = ResearchRunStatus::paused;
    for (ResearchAnalysis& analysis : dossier.analyses) {
        if (analysis.work && analysis.work->status == ResearchRunStatus::running)
            analysis.work->status = ResearchRunStatus::paused;
    }
    QPointer<ResearchArchiveTransfer> self(this);
    m_store.persistDossier(dossier, [self, id = dossier.id, done](ResearchDone saved) {
        if (!self)
            return;
        // The id is the one the dossier was saved under, which may be newly created, and it is
        // selected only if the save succeeded.
        if (saved.succeeded())
            self->m_store.setSelectedDossierID(id);
        self->m_store.endChange(saved, done);
    });
}

} // namespace qm
