// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/MainThread.h"
#include "base/SerialWorkQueue.h"
#include "research/ResearchDossier.h"
#include "research/ResearchSource.h"
#include "research/repository/ResearchOutcome.h"
#include "research/repository/SourceDeletionPlan.h"

#include <QJsonObject>
#include <QStringList>
#include <QString>
#include <QUuid>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <vector>

namespace qm {

// The only code that touches research data on disk: source records, dossier
// records and the saved originals under one private storage folder
//
//   sources/<ID>.json    dossiers/<ID>.json    originals/<ID>.<ext>
//   .source-deletions/   transaction folders of source deletions
//
// Records are compact JSON with sorted keys, written atomically as 0600
// files inside 0700 folders. Nothing is kept in memory between operations.
//
// Operations never overlap: each runs under the repository's own lock, and
// `perform` runs one on the repository's serial queue and hands its outcome
// to the main thread, which never waits for the disk. The blocking forms are
// for that queue and for callers already off the main thread (the assistant's
// attachment import, tests). Failures are ResearchFailure (the sentences
// below), ResearchStorageError (files), or the snapshot's own errors.
class ResearchStorageError;

class ResearchRepository {
public:
    struct Contents {
        std::vector<ResearchSource> sources;   // newest `createdAt` first
        std::vector<ResearchDossier> dossiers; // newest `updatedAt` first
    };
    // Moves a source's record or original (never replacing anything); throws.
    using MoveSourceFile = std::function<void(const QString& from, const QString& to)>;

    static constexpr auto snapshotChangedMessage = "A research source snapshot cannot be overwritten.";
    static constexpr auto originalChangedMessage = "The original file changed during import. Import it again.";
    static constexpr auto originalExistsMessage = "An original source file already exists.";
    static constexpr auto originalUnverifiedMessage = "The saved original could not be verified.";
    static constexpr auto sourceInUseMessage =
        "This source is used by a research collection. Remove that collection first.";
    static constexpr auto deletionStuckMessage =
        "The source could not be deleted or restored. Its backup is kept. Restart Quillmarsh to retry recovery.";
    static constexpr auto deletionSetAsideMessage =
        "A source deletion could not be finished. Its files are kept in the research folder.";

    // No root: `defaultRoot()`. No move: a rename that never replaces.
    explicit ResearchRepository(std::optional<QString> root = std::nullopt, MoveSourceFile move = {});
    ResearchRepository(const ResearchRepository&) = delete;
    ResearchRepository& operator=(const ResearchRepository&) = delete;

    // The one repository of the process, made on first use with both defaults.
    static ResearchRepository& shared();
    // <Application Support>/Quillmarsh (or an earlier product folder that
    // already holds research) + "research/v1".
    static QString defaultRoot();
    const QString& root() const { return m_root; }

    // Every record that can be read; one that cannot (not a regular file, a
    // link loop, damaged) is set aside as "<name>.corrupt-<time>" and logged.
    Contents loadAll();
    // The first saved source (by file name) for that original and text whose
    // original verifies; none when no file qualifies. Checks `token` before
    // each file.
    std::optional<ResearchSource> sourceForOriginal(const QString& originalDigest, const QString& text,
                                                    std::stop_token token = {});
    void saveSource(const ResearchSource& source);
    // The record sources/<ID>.json as written now; none when there is no file.
    std::optional<ResearchSource> storedSource(const QUuid& id);
    void saveDossier(const ResearchDossier& dossier);
    // Stores a verified copy of an imported original; returns
    // "originals/<ID>.<ext>".
    QString saveOriginal(const QString& original, const QUuid& sourceID, const QString& expectedDigest);
    // The verified saved original of the source, or none when it has none.
    std::optional<QString> originalURL(const ResearchSource& source);
    // Removes the saved original of a source whose record was never written,
    // under the same path checks as `originalURL`; nothing when it has none.
    void removeOriginal(const ResearchSource& source);
    void deleteDossier(const QUuid& id);
    void deleteSource(const QUuid& id);
    // Creates and tightens the folders, sweeps what a crash left (the
    // writer's temporaries, half-made and record-less originals, transaction
    // folders without a plan), and settles interrupted source deletions.
    void prepareStorage();
    // True once after a recovery scan set a deletion aside as "failed-<T>".
    bool takeSetAsideDeletion();

    // Runs `operation(*this)` on the repository's queue and calls `done` on
    // the main thread with its value or its error.
    template <typename Operation>
    void perform(Operation operation, std::function<void(ResearchOutcome<std::invoke_result_t<Operation, ResearchRepository&>>)> done);
    // The same for an operation without a value.
    void performVoid(std::function<void(ResearchRepository&)> operation, std::function<void(ResearchDone)> done);

private:
    QString pathOf(const QString& relative) const;
    QString relativeName(const QString& path) const;
    void prepareStorageLocked();
    void sweepCrashLeftovers();
    static bool isHalfMadeOriginal(const QString& name);
    bool isOriginalWithoutRecord(const QString& name, const QStringList& sourceNames) const;
    bool isUnplannedTransaction(const QString& folder) const;
    void removeLeftover(const QString& path);
    void recoverInterruptedDeletions();
    void settleTransaction(const QString& folder);
    void setAside(const QString& folder, const std::exception_ptr& failure);
    template <typename Record>
    std::vector<Record> readRecords(const QString& folder);
    template <typename Record>
    Record readRecord(const QString& path);
    void setAsideRecord(const QString& path, const ResearchStorageError& failure);
    void writeRecord(const QJsonObject& record, const QString& path);
    QString originalPlace(const ResearchSource& source) const;
    std::optional<QString> verifiedOriginal(const ResearchSource& source);
    void deleteSourceLocked(const QUuid& id);
    std::optional<QString> originalToMove(const ResearchSource& source);
    void commitSourceDeletion(const QString& transaction);
    void recoverSourceDeletion(const QString& transaction, const SourceDeletionPlan& plan);

    QString m_root;
    MoveSourceFile m_move;
    // When the first repository of this process was made: what was modified
    // since may be a write of this run, never a leftover.
    std::chrono::system_clock::time_point m_opened;
    std::mutex m_mutex;
    bool m_swept = false;
    bool m_setAside = false;
    SerialWorkQueue m_queue;
};

template <typename Operation>
void ResearchRepository::perform(
    Operation operation,
    std::function<void(ResearchOutcome<std::invoke_result_t<Operation, ResearchRepository&>>)> done)
{
    using Value = std::invoke_result_t<Operation, ResearchRepository&>;
    m_queue.post([this, operation = std::move(operation), done = std::move(done)]() mutable {
        ResearchOutcome<Value> outcome;
        try {
            outcome.value.emplace(operation(*this));
        } catch (...) {
            outcome.error = std::current_exception();
        }
        postToMainThread([done = std::move(done), outcome = std::move(outcome)]() mutable { done(std::move(outcome)); });
    });
}

} // namespace qm
