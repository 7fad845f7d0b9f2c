// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/QuitStopSource.h"
#include "core/CausedFailure.h"
#include "library/FileIdentity.h"
#include "library/HistoryItem.h"
#include "library/LibraryIndex.h"
#include "library/LibraryItemFacts.h"
#include "library/LibraryRemoval.h"
#include "library/LiteralCandidates.h"
#include "library/PendingUndo.h"
#include "library/ResultTrash.h"
#include "library/TranscriptMirror.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include <thread>
#include <QUuid>

#include <atomic>

#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace qm {

namespace library {
class BodiesAtHand;
class IndexChanges;
struct WholeList;
}

// The transcript library: every kept transcript, newest first, one JSON file
// per item in the library folder. Confined to the main thread; a new
// transcript's record is written on its producer's worker (writeNewRecord),
// and the first load reads the folder on a worker, after removing the temporaries of saves
// that an earlier run did not finish. Removal moves records and their files to
// the Trash on a worker, one removal after another, with one level of undo
// whose file work runs on the same worker;
// retention pruning runs after the load.
class HistoryStore final : public QObject {
    Q_OBJECT
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemsChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString lastSaveError READ lastSaveErrorText NOTIFY lastSaveErrorChanged)
    Q_PROPERTY(bool hasPendingUndo READ hasPendingUndo NOTIFY pendingUndoChanged)
    Q_PROPERTY(QString pendingUndoLabel READ pendingUndoLabel NOTIFY pendingUndoChanged)

public:
    // What the store works with; empty members take the defaults of the shared store.
    struct Dependencies {
        QString directory;       // default: the "history" folder of the application data folder
        QString mirrorDirectory; // default: the "History" folder of the product folder under Documents
        std::function<void(const QString& path)> removeItem;                   // erases one file; throws
        std::function<QStringList(const HistoryItem& item)> associatedFileURLs; // default: the readable copy
        ResultTrash::MoveOperation trashOperation;                              // default: ResultTrash::trashItem
        std::function<QDateTime()> now;                                         // default: the current UTC time
        FileStatReader statReader;                                              // default: statx
        // The persistent index the first load reads unchanged records from;
        // default: LibraryIndex::defaultFile(). "-" reads every record from its file.
        QString indexFile;
        // How much of the loaded records' texts and segments the list holds,
        // in bytes (HistoryItem::bodyBytes): a library past it lists every
        // loaded record without them (HistoryItem::outline), and withBody()
        // reads them on demand. Default: `bodiesKeptBytes`.
        std::optional<qint64> bodiesKept;
        // Writes one record file atomically; throws. Called on the thread
        // that saves: the main thread, or for a new transcript the producer's
        // worker (writeNewRecord). Default: historyfile::writeItemFile.
        std::function<void(const QString& directory, const HistoryItem& item)> writeRecord;
        // Called on the index's worker before each change it writes, with
        // whether the store is stopping; a test holds the worker there.
        std::function<void(const std::function<bool()>& stopping)> beforeIndexChange;
        // How many records the first load lists while it reads a folder
        // whose records come in no order of time; default:
        // `listedWhileLoadingAtMost`.
        std::optional<std::size_t> listedWhileLoading;
        // Called on the loading thread once the records held back are one
        // list, before the main thread is handed it; a test acts meanwhile.
        std::function<void()> beforeWholeList;
    };
    static constexpr qint64 bodiesKeptBytes = 64 * 1024 * 1024;
    // The bodies withBody() keeps at hand: enough for the shown item and a
    // few it was switched from, and never more than a few long transcripts
    // with every word's timing (HistoryItem::bodyBytes), so that the list's
    // memory stays small however long the read transcripts are.
    static constexpr std::size_t bodiesAtHandCount = 48;
    static constexpr qint64 bodiesAtHandBytes = 16 * 1024 * 1024;
    // The bytes (HistoryItem::bodyBytes) of the bodies kept at hand now; for tests.
    qint64 bytesAtHand() const;

    explicit HistoryStore(Dependencies dependencies = {}, QObject* parent = nullptr);
    ~HistoryStore() override;

    // Waits for the first load's worker to end (main thread). A load still
    // reading the folder as the application quits, or as the store goes,
    // ends where it is (what it wrote to the index stays whole, and the next
    // start reads the rest): the destructor waits for that; the process-wide
    // store, which is never destroyed, is waited for as the application
    // object goes, so no load is left running while the process tears down.
    void waitForFirstLoad();

    // The store the library's composition root made, on first use on the main thread.
    static HistoryStore& shared();

    // The readable mirror; a null mirror (no copies, no aggregates) until the
    // application hands over the real one.
    void setMirror(std::shared_ptr<TranscriptMirror> mirror);

    // The items newest first. In a large library the loaded ones come
    // without their text and segments (see Dependencies::bodiesKept).
    const std::vector<HistoryItem>& items() const { return m_items; }
    // What the list reads of the items as they are now (LibraryItemFacts),
    // when the store was handed it with its last change of the items: the
    // first load's whole list comes with it, made on the loading thread.
    // None otherwise, and none after it was taken once. Main thread.
    std::optional<LibraryItemFacts> takeItemFacts();
    // The item with its text and segments, read from its file when they were
    // left out; a few are kept at hand, so showing one again reads nothing.
    // Main thread.
    HistoryItem withBody(const HistoryItem& item) const;
    // Whether the loaded items are listed without their texts.
    bool listsOutlines() const { return m_listsOutlines; }
    int itemCount() const { return static_cast<int>(m_items.size()); }
    bool isLoading() const { return m_isLoading; }
    // The last failed save's sentence, with its cause when one is known.
    const std::optional<CausedFailure>& lastSaveError() const { return m_lastSaveError; }
    // The window's notice of a failed save was dismissed; nothing is retried.
    void clearLastSaveError() { setLastSaveError(std::nullopt); }
    QString lastSaveErrorText() const { return m_lastSaveError ? m_lastSaveError->message : QString(); }
    const std::optional<PendingUndo>& pendingUndo() const { return m_pendingUndo; }
    bool hasPendingUndo() const { return m_pendingUndo.has_value(); }
    QString pendingUndoLabel() const { return m_pendingUndo ? m_pendingUndo->label : QString(); }
    // Dismissing the undo notice gives the undo up; the files stay in the Trash.
    void setPendingUndo(std::optional<PendingUndo> undo);
    const QString& directory() const { return m_directory; }
    const QString& mirrorDirectory() const { return m_mirrorDirectory; }

    // Lists the item at the front; a new transcript is listed through
    // listNewRecord once its record is written.
    void insertAtFront(const HistoryItem& item);
    // Writes the item's file. False when it could not be written: the failure
    // is then logged and published in lastSaveError, which a caller that
    // reports it shows.
    [[nodiscard]] bool save(const HistoryItem& item);
    // Replaces the listed item with the same id by this one, normalised, saves
    // it and refreshes its readable copy. True once the record is written.
    // An unknown id is ignored (false). A failed write (false, published in
    // lastSaveError) leaves the listed item and its readable copy as they
    // were, so the list never shows a text that is not on disk.
    bool update(const HistoryItem& item);

    // A new transcript is written on its producer's worker, so the main
    // thread never waits for the disk, and listed only once it is there:
    // writeNewRecord (any thread) writes the record of the normalised item,
    // then on the main thread listNewRecord lists it, or reportFailedSave
    // publishes the failure and nothing is listed.
    // The failure's description; none once the record is on disk.
    std::optional<QString> writeNewRecord(const HistoryItem& item) const;
    // Lists at the front a new item whose record is written and hands it to
    // the index (main thread).
    void listNewRecord(const HistoryItem& item);
    // Logs a failed save and publishes it in lastSaveError (main thread).
    void reportFailedSave(const HistoryItem& item, const QString& description);

    // Removes the items to the Trash with an undo record labelled `label`.
    // They leave the list at once; the files are moved on a worker, and the
    // undo record (or lastSaveError, with the items listed again) arrives when
    // that ends. False when nothing is to be removed, the library is loading
    // or an undo is being made.
    bool deleteItems(const QList<QUuid>& ids, const QString& label);
    // Whether a removal's file work is still running.
    bool isRemoving() const { return m_removalsRunning > 0; }
    // Whether an undo's file work is still running.
    bool isUndoing() const { return m_undoRunning; }
    void deleteFolder(const QUuid& folderID);
    void clearAll();
    // Removes the results older than the retention setting item by item,
    // offering no undo: one that cannot be removed stays and is named in
    // lastSaveError, the others go.
    void pruneOldResults();
    // Erases the saved dictations outright; returns how many were removed.
    // A library listing outlines reads their texts (for the undo record) and
    // erases them on the removals' worker: the call then returns 0 and the
    // list, error and undo record follow when that ends (see isRemoving).
    int purgeDictations(bool offerUndo);
    // Puts the last removal back. Its files are restored on the removals'
    // worker; the records are listed again, and the undo record cleared or
    // the error published, when that ends.
    void undoLastDelete();

    // Every record of a folder, normalised, in listing order; unreadable files
    // are left out. With `recordFiles`, the path of each record read is added
    // under its id. Any thread.
    static std::vector<HistoryItem> loadItems(
        const QString& directory, QHash<QUuid, QStringList>* recordFiles = nullptr);
    // The same, taking each record whose file is unchanged since the index at
    // `indexFile` kept it from there, and keeping the others in it afterwards.
    static std::vector<HistoryItem> loadItems(
        const QString& directory, QHash<QUuid, QStringList>* recordFiles, const QString& indexFile);
    // The same in batches: `take` receives the records in listing order, with
    // the record files of each, every time `parsedPerBatch` of them were read
    // from their files (the index's ride along), and once more with the rest.
    // True when the index now holds exactly the records handed over.
    // Past `bodiesKept` bytes of texts and segments the records are handed
    // over without them, and `outlined` says so from then on: the records
    // handed over before are to be outlined too.
    // The records read from their files are read, parsed and prepared for
    // the index on threads of the load's own; the load lets each batch go
    // once it is handed over and its records are kept in the index in a
    // transaction of their own, and holds only their passages and tokens
    // until a segment's worth of postings is written; `bodiesHeldAtMost`
    // receives the most of the texts and segments (HistoryItem::bodyBytes)
    // the load itself held at once, measured as each batch is handed over
    // (for tests).
    // With `newestFirst`, the records the index holds unchanged go first,
    // newest first, in batches of their own (firstIndexBatch, then
    // indexBatch), before those read from their files; else every record
    // goes in listing order.
    // `counted`, when given, receives the number of record files found
    // before any record is handed over.
    static bool loadItemsInBatches(const QString& directory, const QString& indexFile, qsizetype parsedPerBatch,
        const std::function<void(std::vector<HistoryItem> items, QHash<QUuid, QStringList> recordFiles, bool outlined)>& take,
        qint64 bodiesKept = std::numeric_limits<qint64>::max(), qint64* bodiesHeldAtMost = nullptr,
        bool newestFirst = false, const std::function<void(qsizetype count)>& counted = {});
    // The first load's first batch from the index fills the first screen at
    // once; the later ones are large, since each costs the main thread a
    // merge into the whole list, yet small enough that none holds it long.
    static constexpr qsizetype firstIndexBatch = 128;
    static constexpr qsizetype indexBatch = 4096;
    // How many records the first load reads from their files before it lists
    // them: a rebuilt index shows a growing list within a fraction of a second.
    static constexpr qsizetype firstLoadBatch = 256;
    // How many of the records read from their files the list takes while
    // the folder is read: each batch's merge into the list moves the listed
    // items behind where it inserts, some 300 bytes each. The rest are held
    // until every record is read and then listed at once, the listed items
    // moving into the rooms left for them (internal/HeldRecords).
    static constexpr std::size_t listedWhileLoadingAtMost = 4096;
    // How many loaded items a turn of the event loop outlines when the
    // library grows past what the list holds of the texts.
    static constexpr std::size_t outlinedPerTurn = 512;
    // And the main thread's time a turn of outlining takes at most, in ms.
    static constexpr qint64 outlineTurnMs = 4;
    // How many items' readable copies the start looks at in one job of the
    // removals' worker (a removal asked for meanwhile waits for one slice).
    static constexpr std::size_t readableCopiesPerSlice = 512;
    void writeItemFile(const HistoryItem& item) const;
    bool storedFileMatches(const HistoryItem& item) const;

    // The persistent index ("-": none).
    const QString& indexFile() const { return m_dependencies.indexFile; }
    // Whether the index holds exactly the listed items: the first load wrote
    // it, every change since has reached it and none failed. The library
    // search then reads its postings instead of the texts.
    bool indexIsCurrent() const;
    // Whether the index is still being filled: the first load lists the
    // items and writes their records, then the postings of every record that
    // has none. A search meanwhile answers from what the index holds so far
    // (SemanticSearch::matchesWhileIndexing) instead of reading every text.
    bool indexIsBeingFilled() const;
    // Ends the index's work as the store goes: a long write stops after its
    // batch; what is left is written at the next start.
    void stopIndexing();
    // What the list's literal matching reads the index's texts through,
    // warmed by the store once its index holds every text.
    LiteralCandidates& literalCandidates() const { return *m_literalCandidates; }
    // Waits until every change handed to the index has reached it (main thread); for tests.
    void waitForIndex();
    // Waits until the texts the list gave up are freed (main thread); for tests.
    void waitForReleasedTexts();
    // Waits until the readable copies of the edits so far are written, and
    // every removal's file work has ended (main thread); for tests.
    void waitForReadableCopies();

signals:
    void itemsChanged();
    void isLoadingChanged();
    void lastSaveErrorChanged();
    void pendingUndoChanged();

private:

    void startFirstLoad();
    void takeWholeList(library::WholeList whole);
    void takeLoadedBatch(std::vector<HistoryItem> loaded, QHash<QUuid, QStringList> recordFiles, bool outlined);
    void outlineLoadedItems();
    void outlineInTheNextTurn();
    void outlineSomeLoadedItems();
    void freeOnTheReleaseWorker(std::vector<HistoryItem> items);
    void refreshReadableCopies(const HistoryItem& item);
    void finishFirstLoad(bool indexWritten, const QStringList& pendingAggregates);
    void mendPendingAggregates(const QStringList& folderNames);
    void refreshStaleReadableCopies();
    // Where the look at the readable copies stands: the next place in the
    // list, the items' generation it counts from, the items looked at since
    // (in order), those looked at before the items last changed.
    struct ReadableCopiesCheck {
        std::size_t from = 0;
        quint64 generation = std::numeric_limits<quint64>::max();
        std::vector<QUuid> lookedInOrder;
        QSet<QUuid> looked;
    };
    void checkReadableCopies(ReadableCopiesCheck check);
    void writeReadableCopiesAgain(const std::vector<HistoryItem>& stale);
    // Hands the item, with its body, to the index's worker (m_indexChanges).
    void keepInIndex(const HistoryItem& item);
    QStringList recordFilesOf(const std::vector<HistoryItem>& records) const;
    // The same from the folder and the files the load read, by id; any thread.
    static QStringList recordFilesOf(
        const QString& directory, const std::vector<HistoryItem>& records, const QHash<QUuid, QStringList>& recordFiles);
    void setItems(std::vector<HistoryItem> items);
    // `cause`: the failure's known cause, which the views name.
    void setLastSaveError(std::optional<QString> error, std::optional<FailureCause> cause = std::nullopt);
    QDateTime now() const;

    bool startRemoval(const QList<QUuid>& ids, const QString& label, bool pruning);
    // `forgotten`: the record files of the removed items, for the index.
    void finishRemoval(LibraryRemoval::Outcome outcome, const QStringList& forgotten, const QString& label, bool pruning);
    void reportRemoval(LibraryRemoval::Outcome& outcome, const QString& label, bool pruning);
    LibraryRemoval::Tools removalTools() const;
    void finishUndo(LibraryRemoval::UndoOutcome outcome, const QUuid& undoID);
    void relist(std::vector<HistoryItem> records);
    static bool eraseDictation(const HistoryItem& item, const LibraryRemoval::Tools& tools,
        const std::function<void(const QString& path)>& removeItem);
    // The dictations erased, and how many were kept; any thread.
    static std::pair<std::vector<HistoryItem>, int> eraseDictations(std::vector<HistoryItem> dictations,
        const LibraryRemoval::Tools& tools, const std::function<void(const QString& path)>& removeItem);
    void finishPurge(std::vector<HistoryItem> purged, int kept, bool offerUndo);

    Dependencies m_dependencies;
    QString m_directory;
    QString m_mirrorDirectory;
    std::shared_ptr<TranscriptMirror> m_mirror;
    std::vector<HistoryItem> m_items;
    quint64 m_itemsGeneration = 0; // counts the changes of m_items (itemsChanged)
    std::optional<LibraryItemFacts> m_itemFacts; // takeItemFacts
    quint64 m_itemFactsGeneration = 0;           // the change of m_items they are of
    bool m_checkingReadableCopies = false; // the start's look at the copies has slices left
    std::optional<PendingUndo> m_pendingUndo;
    std::optional<CausedFailure> m_lastSaveError;
    bool m_isLoading = false;
    bool m_listsOutlines = false;
    // Whether loaded items are being outlined a slice per turn, from which
    // position of the list, and the load's end that waits for them.
    bool m_outlining = false;
    std::size_t m_outlinedUpTo = 0;
    std::function<void()> m_finishAfterOutlining;
    QTimer m_outlineTurns; // starts the next turn of outlining
    // The last few items read with withBody() or saved, with their bodies;
    // withBody() keeps them, const as it is to its callers.
    std::unique_ptr<library::BodiesAtHand> m_bodiesAtHand;
    bool m_pendingPurgeDictations = false;
    // The record files the load read, by id, other than the item's own.
    QHash<QUuid, QStringList> m_recordFiles;
    QSet<QUuid> m_addedWhileLoading; // new items listed before their files could be read
    QSet<QUuid> m_savedWhileLoading; // kept in the index once the first load wrote it
    // Shared with the index's worker, which warms it.
    std::shared_ptr<LiteralCandidates> m_literalCandidates = std::make_shared<LiteralCandidates>();
    int m_removalsRunning = 0;
    bool m_undoRunning = false;
    std::optional<QUuid> m_undoAfterRemovals; // the undo record asked for while removals ran
    // Runs the removals' file work one after another; destroyed first, so it
    // waits for a running removal before the rest of the store goes.
    QThreadPool m_removalWorker;
    // Writes the index's changes one after another.
    std::unique_ptr<library::IndexChanges> m_indexChanges;
    // Frees the texts the list gave up, off the main thread.
    QThreadPool m_releaseWorker;
    // Asked as the application quits or the store goes: the first load then
    // ends where it is.
    QuitStopSource m_loadStop;
    // Reads the folder at start; joined when the store goes.
    std::jthread m_firstLoad;
};

} // namespace qm
