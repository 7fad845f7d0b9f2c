// SPDX-License-Identifier: GPL-3.0-or-later
// A collection leaves as a Markdown report or an archive with the texts of
// its sources, and comes back from an archive as a selected copy.
#include "research/store/ResearchStore.h"

#include "core/Localization.h"
#include "research/ResearchArchive.h"
#include "research/ResearchEngine.h"
#include "research/ResearchFailure.h"
#include "research/repository/ResearchRepository.h"

#include <algorithm>

namespace qm {

// Pending passage edits put the waiting message on the error line, while having no selected
// collection returns nothing and leaves the error line as it was.
std::optional<QString> ResearchStore::exportMarkdown()
{
    QM_EXPECT_MAIN_THREAD();
    // A refusal is no text at all, never an empty report a caller could save.
    if (hasUnsavedEvidenceEdits()) {
        setErrorMessage(localizedFromDefaults(QString::fromUtf8(waitForNotesMessage)));
        return std::nullopt;
    }
    const std::optional<ResearchDossier> dossier = selectedDossier();
    if (!dossier)
        return std::nullopt;
    return ResearchEngine::markdownExport(*dossier, selectedSources());
}

// Unlike `exportMarkdown`, this const method leaves the error line alone and throws
// `ResearchFailure` for both refusals, so the caller has to catch it and show the message.
QByteArray ResearchStore::exportArchive() const
{
    QM_EXPECT_MAIN_THREAD();
    if (hasUnsavedEvidenceEdits())
        throw ResearchFailure(QString::fromUtf8(waitForNotesMessage));
    const std::optional<ResearchDossier> dossier = selectedDossier();
    if (!dossier)
        throw ResearchFailure(QString::fromUtf8(chooseDossierMessage));
    ResearchArchive archive;
    archive.schemaVersion = ResearchArchive::currentSchemaVersion;
    archive.dossier = *dossier;
    archive.sources = selectedSources();
    return archive.encoded();
}

// The file is read off the main thread, then sources are saved one by one and the collection last.
// `done` hears true only once the collection is saved; if the store goes away midway, `done` is
// not called.
void ResearchStore::importArchive(const QString& path, std::function<void(bool)> done)
{
    QM_EXPECT_MAIN_THREAD();
    QPointer<ResearchStore> self(this);
    openChange(
        [self, path, done] {
            // Busy from before the read until `endChange`, so `canStartWork` stays false across
            // all the asynchronous steps; every later exit with a living store must therefore go
            // through `endChange`.
            self->setBusy(true);
            self->setErrorMessage(std::nullopt);
            self->runDetached<ResearchArchive>(
                [path](std::stop_token token) { return ResearchArchive::load(path, {}, token); }, {},
                [self, done](ResearchOutcome<ResearchArchive> loaded) {
                    if (!self)
                        return;
                    if (!loaded.succeeded()) {
                        self->endChange({std::nullopt, loaded.error}, done);
                        return;
                    }
                    // Every conflict is found before anything is written.
                    for (const ResearchSource& source : loaded.value->sources) {
                        if (self->conflictsWithLoadedSource(source)) {
                            self->endChange({std::nullopt, std::make_exception_ptr(ResearchFailure(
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

// A conflict is the same id with a different digest. With id A loaded at digest 1, an incoming A
// at digest 2 conflicts, while A at digest 1 or a new id B does not.
bool ResearchStore::conflictsWithLoadedSource(const ResearchSource& source) const
{
    return std::ranges::any_of(m_sources, [&](const ResearchSource& s) {
        return s.id == source.id && s.digest != source.digest;
    });
}

// Handles one source, then calls itself with the next index. With three sources of which the
// second is already loaded, index 0 is saved, 1 is skipped, 2 is saved, and 3 moves on to the
// collection.
void ResearchStore::importArchiveSource(ResearchArchive archive, std::size_t index, std::function<void(bool)> done)
{
    if (index >= archive.sources.size()) {
        importArchiveDossier(std::move(archive.dossier), done);
        return;
    }
    // A copy, because `archive` is moved into the save's callback while the source is still needed
    // there.
    const ResearchSource source = archive.sources[index];
    // Checked again because `m_sources` grows during the import: two entries of one archive
    // sharing an id but not a digest pass the first check and are caught here.
    if (conflictsWithLoadedSource(source)) {
        endChange({std::nullopt, std::make_exception_ptr(ResearchFailure(QString::fromUtf8(importConflictMessage)))},
                  done);
        return;
    }
    if (std::ranges::any_of(m_sources, [&](const ResearchSource& s) { return s.id == source.id; })) {
        importArchiveSource(std::move(archive), index + 1, std::move(done));
        return;
    }
    QPointer<ResearchStore> self(this);
    m_repository.performVoid(
        [source](ResearchRepository& repository) { repository.saveSource(source); },
        [self, source, archive = std::move(archive), index, done](ResearchDone saved) mutable {
            if (!self)
                return;
            // Sources saved in earlier steps stay; importing the same archive again skips them by
            // id.
            if (!saved.succeeded()) {
                self->endChange(saved, done);
                return;
            }
            // Added to memory only after the save succeeded, and before the next step, whose
            // checks read `m_sources`.
            std::vector<ResearchSource> sources = self->m_sources;
            sources.push_back(source);
            self->setSources(std::move(sources));
            self->importArchiveSource(std::move(archive), index + 1, std::move(done));
        });
}

void ResearchStore::importArchiveDossier(ResearchDossier dossier, std::function<void(bool)> done)
{
    // Another copy of a collection that is already here comes in beside it.
    if (std::ranges::any_of(m_dossiers, [&](const ResearchDossier& d) { return d.id == dossier.id; }))
        dossier.id = QUuid::createUuid();
    // The import starts no job, so a status of running would describe work that nothing here
    // carries on.
    if (dossier.status == ResearchRunStatus::running)
        dossier.status = ResearchRunStatus::paused;
    for (ResearchAnalysis& analysis : dossier.analyses) {
        if (analysis.work && analysis.work->status == ResearchRunStatus::running)
            analysis.work->status = ResearchRunStatus::paused;
    }
    QPointer<ResearchStore> self(this);
    // The id is captured after the possible replacement above, so the imported copy gets selected
    // and not the collection already here.
    persistDossier(dossier, [self, id = dossier.id, done](ResearchDone saved) {
        if (!self)
            return;
        if (saved.succeeded())
            self->setSelectedDossierID(id);
        self->endChange(saved, done);
    });
}

} // namespace qm
