// SPDX-License-Identifier: GPL-3.0-or-later
// Bringing texts into research: imported files, chat attachments and pasted
// text become sources; a source's record and a collection's title are edited.
#include "research/store/ResearchStore.h"

#include "core/Localization.h"
#include "models/SHA256Digest.h"
#include "research/ResearchFailure.h"
#include "research/ResearchText.h"
#include "research/import/ResearchDocumentImporter.h"
#include "research/repository/ResearchRepository.h"

#include <QFileInfo>

#include <algorithm>

namespace qm {

// The common gate of the edits below: pending notes are saved first, then `then` runs if the store
// still exists and can start work. Otherwise `refused`, which may be empty, gets false. With no
// notes pending, all of this happens before the call returns.
void ResearchStore::openChange(std::function<void()> then, std::function<void(bool)> refused)
{
    QPointer<ResearchStore> self(this);
    flushEvidenceEdits([self, then = std::move(then), refused = std::move(refused)](bool flushed) {
        // Asked only now, because the waiters of one flush run in turn and an earlier one may
        // already have started work.
        if (!self || !flushed || !self->canStartWork()) {
            if (refused)
                refused(false);
            return;
        }
        then();
    });
}

// The dependency, when given, decides the ids; without one they are random.
QUuid ResearchStore::newSourceID() const
{
    return m_deps.newSourceID ? m_deps.newSourceID() : QUuid::createUuid();
}

// Returns copies in the order of the dossier's sourceIDs, not in that of m_sources. An id without
// a loaded source is left out, and no selected dossier gives an empty list.
std::vector<ResearchSource> ResearchStore::selectedSources() const
{
    QM_EXPECT_MAIN_THREAD();
    std::vector<ResearchSource> found;
    const std::optional<ResearchDossier> dossier = selectedDossier();
    if (!dossier)
        return found;
    for (const QUuid& id : dossier->sourceIDs) {
        const auto source = std::ranges::find_if(m_sources, [&](const ResearchSource& s) { return s.id == id; });
        if (source != m_sources.end())
            found.push_back(*source);
    }
    return found;
}

// Closes a change that had set busy. Success also clears an earlier message. Busy is lowered
// before `done` runs, so that `done` can begin the next change.
void ResearchStore::endChange(const ResearchDone& saved, const std::function<void(bool)>& done)
{
    setErrorMessage(saved.succeeded() ? std::nullopt : std::optional(userMessage(saved.error)));
    setBusy(false);
    if (done)
        done(saved.succeeded());
}

// Importing files

void ResearchStore::openBusyChange(std::function<void()> then, std::function<void()> done)
{
    QPointer<ResearchStore> self(this);
    openChange(
        [self, then] {
            // No check of `self` is needed, since openChange calls this only after making sure
            // that the store exists.
            self->setBusy(true);
            self->setErrorMessage(std::nullopt);
            then();
        },
        [done](bool) {
            if (done)
                done();
        });
}

// `done` runs after the last file or on refusal and does not say which; failures show in the error
// message. An empty list opens the change and closes it at once.
void ResearchStore::importFiles(const QStringList& paths, std::function<void()> done)
{
    QM_EXPECT_MAIN_THREAD();
    QPointer<ResearchStore> self(this);
    openBusyChange([self, paths, done] { self->importNextFile(paths, 0, done); }, done);
}

// Handles the file at `index` and calls itself for the next one when that file is finished, so the
// files are read and saved one at a time and their order is kept.
void ResearchStore::importNextFile(QStringList paths, qsizetype index, std::function<void()> done)
{
    if (index >= paths.size()) {
        setBusy(false);
        setProgressText(QString());
        if (done)
            done();
        return;
    }
    const QString path = paths.at(index);
    setProgressText(localizedFromDefaults(QString::fromUtf8(importingKey)));
    QPointer<ResearchStore> self(this);
    // A failed file does not stop the run. Its line is added below the earlier ones, so two
    // failures read "a.pdf: reason" and "b.txt: reason" on separate lines. The message was cleared
    // when the run began, so it starts without older text.
    auto next = [self, paths, index, done, path](const std::exception_ptr& error) {
        if (!self)
            return;
        if (error) {
            const QString line = QFileInfo(path).fileName() + u": "_qs + userMessage(error);
            const QString earlier = self->m_errorMessage.value_or(QString());
            self->setErrorMessage(earlier.isEmpty() ? line : earlier + u'\n' + line);
        }
        self->importNextFile(paths, index + 1, done);
    };
    // Copies only: the import runs on a worker while the store goes on.
    std::function<ResearchImportedDocument(const QString&, std::stop_token)> reader = m_deps.importDocument;
    runDetached<ResearchImportedDocument>(
        [path, reader](std::stop_token token) {
            // An importer from the dependencies takes the place of the built-in one. It gets the
            // same stop token.
            return reader ? reader(path, token) : ResearchDocumentImporter::performImport(path, token);
        },
        {},
        [self, next](ResearchOutcome<ResearchImportedDocument> outcome) {
            if (!self)
                return;
            if (!outcome.succeeded()) {
                next(outcome.error);
                return;
            }
            const ResearchImportedDocument& document = *outcome.value;
            ResearchSource source;
            source.id = self->newSourceID();
            source.displayName = document.displayName;
            source.text = document.text;
            // This digest is over the extracted text; originalDigest comes from the importer.
            // Keeping both lets the check below tell apart two originals that yield the same text.
            source.digest = sha256Hex(document.text);
            source.createdAt = self->nowSeconds();
            source.importNote = document.importNote;
            source.originalDigest = document.originalDigest;
            source.bibliography = document.bibliography;
            source.sections = document.sections;
            source.warnings = document.warnings;
            // The same text of the same original under the same name is already here.
            const bool known = std::ranges::any_of(self->m_sources, [&](const ResearchSource& s) {
                return s.digest == source.digest && s.displayName == source.displayName
                    && s.originalDigest == source.originalDigest;
            });
            // A repeat counts as handled, not as an error: the run goes on without a message.
            if (known) {
                next(nullptr);
                return;
            }
            self->saveNewSource(std::move(source), document.originalPath,
                                [next](ResearchDone saved) { next(saved.error); });
        });
}

// Writes the original (when there is one) and then the record, and puts the
// source at the front of `sources`. An original whose record could not be
// written is removed again, so a failed import leaves nothing behind.
void ResearchStore::saveNewSource(ResearchSource source, std::optional<QString> originalPath,
                                  Completion<std::monostate> done)
{
    QPointer<ResearchStore> self(this);
    m_repository.perform(
        [source, originalPath](ResearchRepository& repository) mutable {
            // The original is stored first because the record has to carry the path it was given.
            // Both a path and a digest are needed; with either missing, only the record is
            // written.
            if (originalPath && source.originalDigest)
                source.originalRelativePath = repository.saveOriginal(*originalPath, source.id, *source.originalDigest);
            try {
                repository.saveSource(source);
            } catch (...) {
                // The failure is kept before the clean-up, which may throw an error of its own.
                const std::exception_ptr failure = std::current_exception();
                try {
                    repository.removeOriginal(source);
                } catch (...) {
                    // The record's error is the one to report.
                }
                std::rethrow_exception(failure);
            }
            // The changed source is handed back because originalRelativePath was set on the copy
            // captured here. The list in memory would otherwise lack it.
            return source;
        },
        [self, done = std::move(done)](ResearchOutcome<ResearchSource> outcome) {
            if (self && outcome.succeeded()) {
                std::vector<ResearchSource> sources = self->m_sources;
                // The list is copied only now, so it includes sources added while the write ran.
                sources.insert(sources.begin(), *outcome.value);
                self->setSources(std::move(sources));
            }
            // Callers need only success or the error, so the source itself is dropped from the
            // outcome.
            done({outcome.succeeded() ? std::optional(std::monostate{}) : std::nullopt, outcome.error});
        });
}

// Chat attachments

void ResearchStore::addAttachmentSource(const AttachmentSource& attachment, Completion<std::monostate> done)
{
    QM_EXPECT_MAIN_THREAD();
    if (trimmedText(attachment.text).isEmpty() || attachment.text == QString::fromUtf8(noImageTextMarker)) {
        done({std::nullopt, std::make_exception_ptr(ResearchFailure(QString::fromUtf8(noReadableTextMessage)))});
        return;
    }
    ResearchSource source;
    source.id = newSourceID();
    source.displayName = attachment.displayName;
    source.text = attachment.text;
    source.digest = sha256Hex(attachment.text);
    source.createdAt = nowSeconds();
    source.importNote = attachment.note;
    source.originalDigest = attachment.sha256;
    source.bibliography.title = attachment.displayName;
    source.warnings = {QString::fromUtf8(attachmentWarning)};
    // Only the text and the name are compared here, not the digest of the original as in the file
    // import. The same text under another name becomes a second source.
    const bool known = std::ranges::any_of(m_sources, [&](const ResearchSource& s) {
        return s.digest == source.digest && s.displayName == source.displayName;
    });
    if (known) {
        done({std::monostate{}, nullptr});
        return;
    }
    // No path is passed, so only the record is written; the attachment's own digest is still noted
    // in it.
    saveNewSource(std::move(source), std::nullopt, std::move(done));
}

// The same import for callers that do not ask why it failed. `done` may be empty here, and the
// wrapper checks that because the other overload calls its callback unconditionally.
void ResearchStore::addAttachmentSources(const std::vector<AttachmentSource>& attachments, std::function<void()> done)
{
    QM_EXPECT_MAIN_THREAD();
    addAttachmentSources(attachments, std::function<void(std::optional<QString>)>([done](std::optional<QString>) {
                             if (done)
                                 done();
                         }));
}

// `done` gets no value on success and the user's message on failure, and must be callable.
void ResearchStore::addAttachmentSources(const std::vector<AttachmentSource>& attachments,
                                         std::function<void(std::optional<QString> failure)> done)
{
    QM_EXPECT_MAIN_THREAD();
    QPointer<ResearchStore> self(this);
    // A refused import says why: the caller would otherwise go on as if the
    // attachments were in and fail later on sources that never came.
    openBusyChange([self, attachments, done] { self->addAttachmentStep(attachments, 0, done); },
                   [self, done] {
                       if (!self)
                           return done(std::nullopt);
                       // A store that cannot start work is reported first, to the caller alone;
                       // the store's own error message is not touched.
                       if (!self->canStartWork())
                           return done(userMessage(std::make_exception_ptr(ResearchFailure(QString::fromUtf8(busyMessage)))));
                       // The notes could not be saved: their own message says so.
                       done(self->errorMessage());
                   });
}

// Unlike the file import, this stops at the first failure; attachments saved before it stay. With
// ready, not ready, ready, it handles index 0, skips 1, handles 2 and ends at 3.
void ResearchStore::addAttachmentStep(std::vector<AttachmentSource> attachments, std::size_t index,
                                      std::function<void(std::optional<QString>)> done)
{
    while (index < attachments.size() && !attachments[index].isReady)
        ++index; // attachments still being prepared are left out
    if (index >= attachments.size()) {
        setBusy(false);
        done(std::nullopt);
        return;
    }
    // Copied out first, because the whole list is moved into the callback that continues the run.
    const AttachmentSource attachment = attachments[index];
    QPointer<ResearchStore> self(this);
    addAttachmentSource(attachment, [self, attachments = std::move(attachments), index, done](ResearchDone added) {
        if (!self)
            return;
        if (!added.succeeded()) {
            const QString failure = userMessage(added.error);
            self->setErrorMessage(failure);
            // Busy is lowered before `done`, as at the normal end, so the caller can start
            // something else from its callback.
            self->setBusy(false);
            done(failure);
            return;
        }
        self->addAttachmentStep(attachments, index + 1, done);
    });
}

// Pasted text, a source's record, a collection's title

void ResearchStore::addPastedSource(const QString& name, const QString& text, std::function<void(bool)> done)
{
    QM_EXPECT_MAIN_THREAD();
    QPointer<ResearchStore> self(this);
    openChange(
        [self, name, text, done] {
            // The limit counts UTF-8 bytes, not characters, so "é" counts as two. The test runs
            // before busy is set, so this exit has nothing to undo.
            if (trimmedText(text).isEmpty() || text.toUtf8().size() > maximumPastedBytes) {
                self->setErrorMessage(localizedFromDefaults(QString::fromUtf8(pasteMessage)));
                if (done)
                    done(false);
                return;
            }
            self->setBusy(true);
            const QString trimmedName = trimmedText(name);
            ResearchSource source;
            source.id = self->newSourceID();
            // A blank name gets the localized default for display, while the bibliography title
            // below stays empty.
            source.displayName =
                trimmedName.isEmpty() ? localizedFromDefaults(QString::fromUtf8(pastedSourceName)) : trimmedName;
            source.text = text;
            source.digest = sha256Hex(text);
            source.createdAt = self->nowSeconds();
            source.bibliography.title = trimmedName;
            self->saveNewSource(std::move(source), std::nullopt, [self, done](ResearchDone saved) {
                if (self)
                    self->endChange(saved, done);
            });
        },
        done);
}

// Replaces the bibliography of a source and nothing else; text, digests and display name stay as
// they are. An unknown id gives false without a message.
void ResearchStore::updateSource(const QUuid& sourceID, const ResearchBibliography& bibliography,
                                 std::function<void(bool)> done)
{
    QM_EXPECT_MAIN_THREAD();
    QPointer<ResearchStore> self(this);
    openChange(
        [self, sourceID, bibliography, done] {
            // Looked up after the pending notes were saved, not when the call was made, so the
            // copy starts from the source as it is now.
            const auto known = std::ranges::find_if(self->m_sources, [&](const ResearchSource& s) { return s.id == sourceID; });
            if (known == self->m_sources.end()) {
                if (done)
                    done(false);
                return;
            }
            self->setBusy(true);
            ResearchSource copy = *known;
            copy.bibliography = bibliography;
            self->m_repository.performVoid(
                [copy](ResearchRepository& repository) { repository.saveSource(copy); },
                [self, copy, done](ResearchDone saved) {
                    if (!self)
                        return;
                    if (saved.succeeded()) {
                        // The entry is looked up again in the current list, since the write took
                        // time. If it is no longer there, it is not put back.
                        std::vector<ResearchSource> sources = self->m_sources;
                        const auto place = std::ranges::find_if(sources, [&](const ResearchSource& s) { return s.id == copy.id; });
                        if (place != sources.end())
                            *place = copy;
                        self->setSources(std::move(sources));
                        self->setErrorMessage(std::nullopt);
                    } else {
                        self->setErrorMessage(userMessage(saved.error));
                    }
                    self->setBusy(false);
                    if (done)
                        done(saved.succeeded());
                });
        },
        done);
}

// The title is stored trimmed. A blank title or an unknown dossier gives false, with busy never
// set and no message.
void ResearchStore::renameDossier(const QUuid& dossierID, const QString& title, std::function<void(bool)> done)
{
    QM_EXPECT_MAIN_THREAD();
    QPointer<ResearchStore> self(this);
    openChange(
        [self, dossierID, title, done] {
            // The lookup must wait for the flush, which replaces dossiers in m_dossiers with their
            // saved notes. A copy taken earlier would write the old notes back along with the new
            // title.
            const auto known = std::ranges::find_if(self->m_dossiers, [&](const ResearchDossier& d) { return d.id == dossierID; });
            const QString trimmed = trimmedText(title);
            if (known == self->m_dossiers.end() || trimmed.isEmpty()) {
                if (done)
                    done(false);
                return;
            }
            self->setBusy(true);
            ResearchDossier copy = *known;
            copy.title = trimmed;
            self->persistDossier(copy, [self, done](ResearchDone saved) {
                if (self)
                    self->endChange(saved, done);
            });
        },
        done);
}

} // namespace qm
