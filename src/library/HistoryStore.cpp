// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/HistoryStore.h"
#include "library/LibraryObjects.h"

#include "base/Json.h"
#include "base/MainThread.h"
#include "base/PrivateFolder.h"
#include "core/AppFolders.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/QuillmarshLog.h"
#include "core/UserFacingErrorText.h"
#include "library/FileError.h"
#include "library/HistoryItemFile.h"
#include "library/LibraryIndex.h"
#include "library/LiteralCandidates.h"
#include "library/NullTranscriptMirror.h"
#include "library/internal/BodiesAtHand.h"
#include "library/internal/IndexChanges.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <utility>
#include <filesystem>
#include <thread>

namespace qm {

namespace {

// Removes a file or folder for good.
void removeForGood(const QString& path)
{
    std::error_code error;
    std::filesystem::remove_all(QFile::encodeName(path).toStdString(), error);
    if (error)
        throw FileError::fromErrno(error.value(), FileError::Access::write, path);
}

HistoryStore::Dependencies withDefaults(HistoryStore::Dependencies dependencies)
{
    if (dependencies.directory.isEmpty())
        dependencies.directory = appDataFolder(QStringLiteral("history")) + QStringLiteral("/history");
    if (dependencies.mirrorDirectory.isEmpty())
        dependencies.mirrorDirectory = appDocumentsFolder(QStringLiteral("History")) + QStringLiteral("/History");
    if (!dependencies.removeItem)
        dependencies.removeItem = removeForGood;
    if (!dependencies.trashOperation)
        dependencies.trashOperation = ResultTrash::trashItem;
    if (!dependencies.now)
        dependencies.now = [] { return QDateTime::currentDateTimeUtc(); };
    if (!dependencies.statReader)
        dependencies.statReader = FileIdentity::systemFileStat;
    if (dependencies.indexFile.isEmpty())
        dependencies.indexFile = LibraryIndex::defaultFile();
    if (!dependencies.writeRecord)
        dependencies.writeRecord = historyfile::writeItemFile;
    return dependencies;
}


} // namespace

HistoryStore::HistoryStore(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_dependencies(withDefaults(std::move(dependencies)))
    , m_directory(m_dependencies.directory)
    , m_mirrorDirectory(m_dependencies.mirrorDirectory)
    , m_mirror(std::make_shared<NullTranscriptMirror>())
    , m_bodiesAtHand(std::make_unique<library::BodiesAtHand>(bodiesAtHandCount, bodiesAtHandBytes))
    , m_indexChanges(std::make_unique<library::IndexChanges>(m_dependencies.indexFile, m_dependencies.beforeIndexChange))
{
    m_removalWorker.setMaxThreadCount(1); // removals run in the order they were asked for
    connect(this, &HistoryStore::itemsChanged, this, [this] { ++m_itemsGeneration; });
    m_releaseWorker.setMaxThreadCount(1);
    m_outlineTurns.setSingleShot(true);
    m_outlineTurns.setInterval(0);
    connect(&m_outlineTurns, &QTimer::timeout, this, &HistoryStore::outlineSomeLoadedItems);
    // The library names what the user transcribed: only the user may enter it.
    createPrivateFolder(m_directory); // a failure shows later, as a failed save
    startFirstLoad();
}

// A first load still reading the folder ends where it is rather than read
// on: a large library read without its index takes tens of seconds, which
// the store's end (the application's quit) would otherwise wait out.
HistoryStore::~HistoryStore()
{
    m_loadStop.requestStop();
    waitForFirstLoad();
    stopIndexing();
}

void HistoryStore::stopIndexing()
{
    m_indexChanges->stop();
}

void HistoryStore::waitForFirstLoad()
{
    if (m_firstLoad.joinable())
        m_firstLoad.join();
}

HistoryStore& HistoryStore::shared()
{
    return LibraryObjects::process().history();
}

void HistoryStore::setMirror(std::shared_ptr<TranscriptMirror> mirror)
{
    m_mirror = mirror ? std::move(mirror) : std::make_shared<NullTranscriptMirror>();
}


HistoryItem HistoryStore::withBody(const HistoryItem& item) const
{
    if (HistoryItem kept = m_bodiesAtHand->bodyOf(item); kept.hasBody())
        return kept;
    HistoryItem whole = historyfile::withBody(m_directory, item);
    if (whole.hasBody())
        m_bodiesAtHand->keep(whole);
    return whole;
}

qint64 HistoryStore::bytesAtHand() const
{
    return m_bodiesAtHand->bytes();
}


void HistoryStore::writeItemFile(const HistoryItem& item) const
{
    m_dependencies.writeRecord(m_directory, item);
}

bool HistoryStore::storedFileMatches(const HistoryItem& item) const
{
    return historyfile::storedFileMatches(m_directory, item);
}

void HistoryStore::insertAtFront(const HistoryItem& item)
{
    if (m_isLoading)
        m_addedWhileLoading.insert(item.id);
    m_items.insert(m_items.begin(), item);
    m_outlinedUpTo = 0; // the outlining looks again from the front (listNewRecord may have removed one before)
    emit itemsChanged();
}

bool HistoryStore::save(const HistoryItem& item)
{
    try {
        // A listed copy without its text takes the text of its file: a
        // change of its title or folder never empties the transcript.
        // A copy that is still an outline but holds words was edited without
        // its text at hand (its file could not be read when the editor
        // opened): taking the file's text would drop the edit unsaid.
        if (!item.hasBody() && (!item.text.isEmpty() || !item.segments.empty()))
            throw json::JsonError("the item was edited without its text");
        const HistoryItem whole = withBody(item);
        if (!whole.hasBody())
            throw json::JsonError("the item's text could not be read from its file");
        writeItemFile(whole);
        if (!item.hasBody())
            m_bodiesAtHand->keep(whole);
        else
            m_bodiesAtHand->forget(item.id);
        if (m_isLoading)
            m_savedWhileLoading.insert(item.id);
        else
            keepInIndex(whole);
        return true;
    } catch (const std::exception& error) {
        reportFailedSave(item, QString::fromStdString(error.what()));
        return false;
    }
}

void HistoryStore::reportFailedSave(const HistoryItem& item, const QString& description)
{
    QuillmarshLog::history.error(formatPlaceholders(
        localized(QStringLiteral("HistoryStore: could not save %@: %@")), {item.sourceName, description}));
    // The writer's words are read for a cause here, once; the cause stays
    // beside the sentence, so the views never read the sentence again.
    const CausedFailure failure = causedFailureOfWords(description);
    setLastSaveError(userFacingErrorMessage(failure,
        localizedVariant(QStringLiteral("Could not save this item to history."),
            QStringLiteral("Не удалось сохранить этот элемент в истории."),
            QStringLiteral("No se pudo guardar este elemento en el historial."))),
        failure.cause);
}

// Touches only what never changes after construction (the folder and the
// writer), so any thread may call it.
std::optional<QString> HistoryStore::writeNewRecord(const HistoryItem& item) const
{
    try {
        writeItemFile(item);
        return std::nullopt;
    } catch (const std::exception& error) {
        return QString::fromStdString(error.what());
    }
}

void HistoryStore::listNewRecord(const HistoryItem& item)
{
    // The record was on disk before this call, so the first load may have
    // read it and listed its copy already: the new item takes that place.
    // Listed while loading, it makes the load drop the copy it reads later.
    const auto loaded = std::find_if(
        m_items.begin(), m_items.end(), [&](const HistoryItem& listed) { return listed.id == item.id; });
    if (loaded != m_items.end())
        m_items.erase(loaded);
    m_bodiesAtHand->forget(item.id);
    insertAtFront(item);
    if (m_isLoading)
        m_savedWhileLoading.insert(item.id);
    else
        keepInIndex(item);
}

bool HistoryStore::update(const HistoryItem& item)
{
    const auto found = std::find_if(
        m_items.begin(), m_items.end(), [&](const HistoryItem& listed) { return listed.id == item.id; });
    if (found == m_items.end())
        return false;
    HistoryItem copy = item;
    copy.normalizeText();
    if (!save(copy))
        return false;
    const bool wasOutlined = !found->hasBody();
    *found = copy;
    // A large library keeps listing it without its text, now on disk.
    if (wasOutlined && copy.hasBody()) {
        m_bodiesAtHand->keep(copy);
        *found = copy.outlined();
    }
    emit itemsChanged();
    refreshReadableCopies(withBody(copy));
    return true;
}

// The readable copies are made from the texts: the edited item's and, for
// its channel's aggregate, those of every item in its folder. A library that
// lists outlines reads those texts, and writes the copies, on the removals'
// worker, after any removal asked for before, so the main thread never waits
// for them; always there, so that the copies are written in the order of the
// edits. When one of the texts cannot be read the copies stay as they are
// (logged): an aggregate without that text would drop it from the channel.
void HistoryStore::refreshReadableCopies(const HistoryItem& item)
{
    std::vector<HistoryItem> folderItems;
    if (item.folderID) {
        for (const HistoryItem& listed : m_items) {
            if (listed.folderID != item.folderID)
                continue;
            if (listed.id == item.id)
                folderItems.push_back(item);
            else
                folderItems.push_back(m_listsOutlines ? m_bodiesAtHand->bodyOf(listed) : withBody(listed));
        }
    }
    if (!m_listsOutlines) {
        m_mirror->update(item, folderItems);
        return;
    }
    m_removalWorker.start([mirror = m_mirror, directory = m_directory, item, folderItems = std::move(folderItems)]() mutable {
        for (HistoryItem& listed : folderItems) {
            listed = historyfile::withBody(directory, listed);
            if (!listed.hasBody()) {
                QuillmarshLog::history.error(
                    QStringLiteral("HistoryStore: the readable copies of %1 were left as they were: the text of %2 could not be read.")
                        .arg(historyfile::fileName(item.id), historyfile::fileName(listed.id)));
                return;
            }
        }
        mirror->update(item, folderItems);
    });
}

void HistoryStore::waitForReadableCopies()
{
    // The look at the copies at start goes on in a job the main thread hands
    // over after each slice.
    m_removalWorker.waitForDone();
    while (m_checkingReadableCopies) {
        QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
        m_removalWorker.waitForDone();
    }
}

bool HistoryStore::indexIsCurrent() const
{
    return m_indexChanges->isCurrent();
}

bool HistoryStore::indexIsBeingFilled() const
{
    return m_indexChanges->isBeingFilled(m_isLoading);
}

void HistoryStore::waitForIndex()
{
    m_indexChanges->waitForDone();
}

void HistoryStore::waitForReleasedTexts()
{
    m_releaseWorker.waitForDone();
}

void HistoryStore::keepInIndex(const HistoryItem& listed)
{
    m_indexChanges->keep(historyfile::filePath(m_directory, listed.id), withBody(listed));
}

void HistoryStore::setItems(std::vector<HistoryItem> items)
{
    m_items = std::move(items);
    emit itemsChanged();
}

void HistoryStore::setLastSaveError(std::optional<QString> error, std::optional<FailureCause> cause)
{
    std::optional<CausedFailure> failure;
    if (error)
        failure = CausedFailure{std::move(*error), cause};
    if (failure == m_lastSaveError)
        return;
    m_lastSaveError = std::move(failure);
    emit lastSaveErrorChanged();
}

void HistoryStore::setPendingUndo(std::optional<PendingUndo> undo)
{
    m_pendingUndo = std::move(undo);
    emit pendingUndoChanged();
}

QDateTime HistoryStore::now() const
{
    return m_dependencies.now();
}

} // namespace qm
