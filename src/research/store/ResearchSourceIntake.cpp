// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/store/ResearchSourceIntake.h"

#include "core/Localization.h"
#include "models/SHA256Digest.h"
#include "research/ResearchEngine.h"
#include "research/ResearchFailure.h"
#include "research/ResearchText.h"
#include "research/import/ResearchDocumentImporter.h"
#include "research/repository/ResearchRepository.h"
#include "research/store/ResearchJob.h"
#include "research/store/ResearchStore.h"
#include "research/store/ResearchUserFailure.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace qm {

// Turns outside texts into ResearchSource records, saves them through the repository and publishes
// them by replacing the store's source list. Imported files, attachments and pasted text each
// build a record, then meet in saveNewSource, which writes first and shows the source only after
// the write succeeded. Adopted sources are already stored, so they are just read back and merged
// into the list. Lists of inputs are worked through one at a time: each completion starts the next
// index. Completions hold a QPointer to this object and test it before touching the store, which
// must be free to start work before a batch begins.
ResearchSourceIntake::ResearchSourceIntake(ResearchStore& store) : ResearchStorePart(store) {}

ResearchSourceIntake::~ResearchSourceIntake() = default;

// Taking over saved sources

void ResearchSourceIntake::adoptSource(const std::vector<QUuid>& sourceIDs, Completion<std::monostate> done)
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_store.canStartWork()) {
        done({std::nullopt, std::make_exception_ptr(ResearchFailure(QString::fromUtf8(ResearchStore::busyMessage)))});
        return;
    }
    // Repeated ids are dropped while the first order is kept, so [A, B, A] becomes [A, B]. An
    // empty list is not an error: adoptNext finds index 0 already at the end and reports success.
    std::vector<QUuid> distinct;
    for (const QUuid& id : sourceIDs) {
        if (std::ranges::find(distinct, id) == distinct.end())
            distinct.push_back(id);
    }
    adoptNext(std::move(distinct), 0, std::move(done));
}

// Reads one stored record, merges it into the store's list, then calls itself with the next index.
// The first failure ends the run with that error. Sources adopted before it stay in the list,
// because each one is published as soon as it is read.
void ResearchSourceIntake::adoptNext(std::vector<QUuid> ids, std::size_t index, Completion<std::monostate> done)
{
    if (index >= ids.size()) {
        done({std::monostate{}, nullptr});
        return;
    }
    // The id is copied out here because the whole vector is moved into the second closure below,
    // while the first closure still needs this one id.
    const QUuid id = ids[index];
    QPointer<ResearchSourceIntake> self(this);
    m_store.m_repository.perform(
        [id](ResearchRepository& repository) { return repository.storedSource(id); },
        [self, ids = std::move(ids), index, done = std::move(done)](ResearchOutcome<std::optional<ResearchSource>> read) mutable {
            // The caller still gets an answer when this object went away during the read: a
            // cancellation, not silence.
            if (!self) {
                done({std::nullopt, std::make_exception_ptr(CancellationError())});
                return;
            }
            if (!read.succeeded()) {
                done({std::nullopt, read.error});
                return;
            }
            // The read itself worked but found no record under this id, which is reported apart
            // from a failed read.
            if (!*read.value) {
                done({std::nullopt, std::make_exception_ptr(ResearchFailure(QString::fromUtf8(ResearchStore::sourceMissingMessage)))});
                return;
            }
            const ResearchSource& record = **read.value;
            std::vector<ResearchSource> sources = self->m_store.m_sources;
            // An id already in the list must still stand for the same text. A different digest or
            // text is refused, so that findings made on the old text are not silently tied to a
            // new one. With both equal, the stored record replaces the listed one and brings its
            // other fields up to date.
            const auto known = std::ranges::find_if(sources, [&](const ResearchSource& s) { return s.id == record.id; });
            if (known != sources.end()) {
                if (known->digest != record.digest || known->text != record.text) {
                    done({std::nullopt, std::make_exception_ptr(ResearchFailure(
                                            QString::fromLatin1(ResearchRepository::snapshotChangedMessage)))});
                    return;
                }
                *known = record;
            } else {
                // New sources go to the front, so adopting A and then B into a list holding C
                // gives B, A, C.
                sources.insert(sources.begin(), record);
            }
            self->m_store.setSources(std::move(sources));
            self->adoptNext(std::move(ids), index + 1, std::move(done));
        });
}

// A supplied generator takes precedence, which lets the ids be predetermined; without one a random
// UUID is made.
QUuid ResearchSourceIntake::newSourceID() const
{
    return m_store.m_deps.newSourceID ? m_store.m_deps.newSourceID() : QUuid::createUuid();
}

void ResearchSourceIntake::importFiles(const QStringList& paths, std::function<void()> done)
{
    QM_EXPECT_MAIN_THREAD();
    QPointer<ResearchSourceIntake> self(this);
    // The same done serves both paths: importNextFile calls it after the last file, and
    // openBusyChange receives it for the case where the change cannot be opened. The busy flag is
    // held for the whole batch and lowered in importNextFile's end branch.
    m_store.openBusyChange([self, paths, done] { self->importNextFile(paths, 0, done); }, done);
}

// Imports the file at index and continues from its completion, so files are handled strictly in
// turn. A failing file adds a line to the store's error message and the batch goes on. For three
// paths the calls run with index 0, 1 and 2, and the call with 3 lowers the busy flag, clears the
// progress text and calls done.
void ResearchSourceIntake::importNextFile(QStringList paths, qsizetype index, std::function<void()> done)
{
    if (index >= paths.size()) {
        m_store.setBusy(false);
        m_store.setProgressText(QString());
        if (done)
            done();
        return;
    }
    const QString path = paths.at(index);
    m_store.setProgressText(localizedFromDefaults(importingKey));
    QPointer<ResearchSourceIntake> self(this);
    // Shared ending of one file. A null error means the file was saved or was already present;
    // either way the next index follows.
    auto next = [self, paths, index, done, path](const std::exception_ptr& error) {
        if (!self)
            return;
        if (error) {
            // One file's failure keeps its cause; the lines of several name no one cause.
            const CausedFailure failure = researchUserFailure(error);
            const QString line = QFileInfo(path).fileName() + u": "_qs + failure.message;
            // An error message that already stands is extended, not replaced. Two failing files
            // leave two lines, each opening with its own file name.
            const QString earlier = self->m_store.errorMessage().value_or(QString());
            if (earlier.isEmpty())
                self->m_store.setErrorMessage(line, failure.cause);
            else
                self->m_store.setErrorMessage(earlier + u'\n' + line);
        }
        self->importNextFile(paths, index + 1, done);
    };
    // Copies only: the import runs on a worker while the store goes on.
    std::function<ResearchImportedDocument(const QString&, std::stop_token)> reader = m_store.m_deps.importDocument;
    m_store.runDetached<ResearchImportedDocument>(
        [path, reader](std::stop_token token) {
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
            // This digest covers the extracted text, while originalDigest comes from the
            // importer's document. They are kept apart because the check below asks for both to
            // match.
            source.digest = sha256Hex(document.text);
            source.createdAt = self->m_store.nowSeconds();
            source.importNote = document.importNote;
            source.originalDigest = document.originalDigest;
            source.bibliography = document.bibliography;
            source.sections = document.sections;
            source.warnings = document.warnings;
            // The same text of the same original under the same name is already here.
            const bool known = std::ranges::any_of(self->m_store.m_sources, [&](const ResearchSource& s) {
                return s.digest == source.digest && s.displayName == source.displayName
                    && s.originalDigest == source.originalDigest;
            });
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
void ResearchSourceIntake::saveNewSource(ResearchSource source, std::optional<QString> originalPath,
                                  Completion<std::monostate> done)
{
    QPointer<ResearchSourceIntake> self(this);
    m_store.m_repository.perform(
        [source, originalPath](ResearchRepository& repository) mutable {
            // An original is copied only when both its path and its digest are known. Attachments
            // and pasted text pass no path, so their record keeps no relative path even if it
            // carries an original digest. The copy comes before the record because the record
            // stores the path it returns.
            if (originalPath && source.originalDigest)
                source.originalRelativePath = repository.saveOriginal(*originalPath, source.id, *source.originalDigest);
            try {
                repository.saveSource(source);
            } catch (...) {
                // The record's error is captured before the cleanup starts, since the cleanup may
                // throw and handle an exception of its own. It is rethrown after the cleanup,
                // whatever the cleanup's result.
                const std::exception_ptr failure = std::current_exception();
                try {
                    repository.removeOriginal(source);
                } catch (...) {
                    // The record's error is the one to report.
                }
                std::rethrow_exception(failure);
            }
            // The record is handed back because the path was set on this closure's own copy; the
            // list must receive that version.
            return source;
        },
        [self, done = std::move(done)](ResearchOutcome<ResearchSource> outcome) {
            // The list is changed only after a successful write. The completion runs in either
            // case, even if this object is gone, and carries the write's own result.
            if (self && outcome.succeeded()) {
                std::vector<ResearchSource> sources = self->m_store.m_sources;
                sources.insert(sources.begin(), *outcome.value);
                self->m_store.setSources(std::move(sources));
            }
            done({outcome.succeeded() ? std::optional(std::monostate{}) : std::nullopt, outcome.error});
        });
}

// Chat attachments

void ResearchSourceIntake::addAttachmentSource(const AttachmentSource& attachment, Completion<std::monostate> done)
{
    QM_EXPECT_MAIN_THREAD();
    // Blank text is refused, and so is text that equals the image marker exactly. Text that merely
    // contains the marker among other words is accepted.
    if (trimmedText(attachment.text).isEmpty() || attachment.text == QString::fromUtf8(noImageTextMarker)) {
        done({std::nullopt, std::make_exception_ptr(ResearchFailure(QString::fromUtf8(noReadableTextMessage)))});
        return;
    }
    ResearchSource source;
    source.id = newSourceID();
    source.displayName = attachment.displayName;
    source.text = attachment.text;
    source.digest = sha256Hex(attachment.text);
    source.createdAt = m_store.nowSeconds();
    source.importNote = attachment.note;
    source.originalDigest = attachment.sha256;
    source.bibliography.title = attachment.displayName;
    source.warnings = {QString::fromUtf8(attachmentWarning)};
    // Unlike the file import, this check ignores the original digest: the same text under the same
    // name counts as known. A known attachment ends as a success, so a batch moves on to the next
    // one.
    const bool known = std::ranges::any_of(m_store.m_sources, [&](const ResearchSource& s) {
        return s.digest == source.digest && s.displayName == source.displayName;
    });
    if (known) {
        done({std::monostate{}, nullptr});
        return;
    }
    saveNewSource(std::move(source), std::nullopt, std::move(done));
}

void ResearchSourceIntake::addAttachmentSources(const std::vector<AttachmentSource>& attachments, std::function<void()> done)
{
    QM_EXPECT_MAIN_THREAD();
    // Forwards to the overload that reports a failure and drops that failure, as this done takes
    // no argument. An empty done is allowed here because the wrapper tests it.
    addAttachmentSources(attachments, std::function<void(std::optional<CausedFailure>)>([done](std::optional<CausedFailure>) {
                             if (done)
                                 done();
                         }));
}

void ResearchSourceIntake::addAttachmentSources(const std::vector<AttachmentSource>& attachments,
                                         std::function<void(std::optional<CausedFailure> failure)> done)
{
    QM_EXPECT_MAIN_THREAD();
    QPointer<ResearchSourceIntake> self(this);
    // A refused import says why: the caller would otherwise go on as if the
    // attachments were in and fail later on sources that never came.
    m_store.openBusyChange([self, attachments, done] { self->addAttachmentStep(attachments, 0, done); },
                   [self, done] {
                       if (!self)
                           return done(std::nullopt);
                       if (!self->m_store.canStartWork())
                           return done(researchUserFailure(std::make_exception_ptr(ResearchFailure(QString::fromUtf8(ResearchStore::busyMessage)))));
                       // The notes could not be saved: their own message says so.
                       const std::optional<QString> notSaved = self->m_store.errorMessage();
                       done(notSaved ? std::optional(CausedFailure{*notSaved, self->m_store.errorCause()}) : std::nullopt);
                   });
}

// Imports the next ready attachment and continues from its completion. In contrast to the file
// import, the first failure ends the batch: it is shown in the store, the busy flag is lowered and
// done receives it. Attachments saved before it remain. With ready, unready, ready, the steps take
// index 0, then 2, then finish at 3. The caller must pass a callable done, which is called without
// a test.
void ResearchSourceIntake::addAttachmentStep(std::vector<AttachmentSource> attachments, std::size_t index,
                                      std::function<void(std::optional<CausedFailure>)> done)
{
    while (index < attachments.size() && !attachments[index].isReady)
        ++index; // attachments still being prepared are left out
    if (index >= attachments.size()) {
        m_store.setBusy(false);
        done(std::nullopt);
        return;
    }
    // A copy, because the vector is moved into the completion in the same call that passes this
    // attachment by reference.
    const AttachmentSource attachment = attachments[index];
    QPointer<ResearchSourceIntake> self(this);
    addAttachmentSource(attachment, [self, attachments = std::move(attachments), index, done](ResearchDone added) {
        if (!self)
            return;
        if (!added.succeeded()) {
            const CausedFailure failure = researchUserFailure(added.error);
            self->m_store.setErrorMessage(failure.message, failure.cause);
            self->m_store.setBusy(false);
            done(failure);
            return;
        }
        self->addAttachmentStep(attachments, index + 1, done);
    });
}

// Pasted text, a source's record, a collection's title

void ResearchSourceIntake::addPastedSource(const QString& name, const QString& text, std::function<void(bool)> done)
{
    QM_EXPECT_MAIN_THREAD();
    QPointer<ResearchSourceIntake> self(this);
    m_store.openChange(
        [self, name, text, done] {
            // The limit counts UTF-8 bytes, not characters: 30 million characters of two bytes
            // each make 60,000,000 bytes and exceed the 52,428,800 allowed. The check comes before
            // the busy flag is raised, so a refusal has no flag to lower.
            if (trimmedText(text).isEmpty() || text.toUtf8().size() > maximumPastedBytes) {
                self->m_store.setErrorMessage(localizedFromDefaults(pasteMessage));
                if (done)
                    done(false);
                return;
            }
            self->m_store.setBusy(true);
            const QString trimmedName = trimmedText(name);
            ResearchSource source;
            source.id = self->newSourceID();
            source.displayName =
                trimmedName.isEmpty() ? localizedFromDefaults(pastedSourceName) : trimmedName;
            // The text is stored as pasted; trimming served only to test for blank text, and the
            // digest covers the untrimmed form.
            source.text = text;
            source.digest = sha256Hex(text);
            source.createdAt = self->m_store.nowSeconds();
            // With a blank name the title stays empty: the default name is used for display and
            // not recorded as a bibliographic title.
            source.bibliography.title = trimmedName;
            self->saveNewSource(std::move(source), std::nullopt, [self, done](ResearchDone saved) {
                if (self)
                    self->m_store.endChange(saved, done);
            });
        },
        done);
}

void ResearchSourceIntake::updateSource(const QUuid& sourceID, const ResearchBibliography& bibliography,
                                 std::function<void(bool)> done)
{
    QM_EXPECT_MAIN_THREAD();
    QPointer<ResearchSourceIntake> self(this);
    m_store.openChange(
        [self, sourceID, bibliography, done] {
            // The source is looked up once the change is open, not when the method was called, so
            // the copy starts from the list as it stands then.
            const auto known = std::ranges::find_if(self->m_store.m_sources, [&](const ResearchSource& s) { return s.id == sourceID; });
            if (known == self->m_store.m_sources.end()) {
                if (done)
                    done(false);
                return;
            }
            self->m_store.setBusy(true);
            ResearchSource copy = *known;
            copy.bibliography = bibliography;
            self->m_store.m_repository.performVoid(
                [copy](ResearchRepository& repository) { repository.saveSource(copy); },
                [self, copy, done](ResearchDone saved) {
                    if (!self)
                        return;
                    if (saved.succeeded()) {
                        std::vector<ResearchSource> sources = self->m_store.m_sources;
                        // The list is searched again after the write, because the earlier iterator
                        // belongs to a list that may have been replaced meanwhile. A source no
                        // longer listed is not put back.
                        const auto place = std::ranges::find_if(sources, [&](const ResearchSource& s) { return s.id == copy.id; });
                        if (place != sources.end())
                            *place = copy;
                        self->m_store.setSources(std::move(sources));
                        self->m_store.setErrorMessage(std::nullopt);
                    } else {
                        setResearchFailure(self->m_store, saved.error);
                    }
                    // The busy flag is lowered before done runs, so done meets a store that this
                    // change no longer holds.
                    self->m_store.setBusy(false);
                    if (done)
                        done(saved.succeeded());
                });
        },
        done);
}

} // namespace qm
