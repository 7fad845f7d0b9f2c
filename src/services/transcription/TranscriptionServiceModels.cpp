// SPDX-License-Identifier: GPL-3.0-or-later
// The transcription service's model questions: the single flight of model
// preparations, the installed check and the folders and sizes of a variant.
#include "services/transcription/TranscriptionService.h"

#include "base/MainThread.h"
#include "core/AppFolders.h"
#include "core/settings/AppSettings.h"
#include "models/RegionalModelCatalog.h"
#include "services/transcription/WhisperLoadFlight.h"
#include "services/transcription/WhisperModelFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

namespace qm {

namespace {

// Bytes below a folder, stopping as soon as any are found.
bool holdsAnyBytes(const QString& folder)
{
    // Hidden files and subfolders count. A folder holding only empty files, or nothing, gives
    // false.
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        if (files.fileInfo().size() > 0)
            return true;
    }
    return false;
}

} // namespace

// Has three outcomes: a flight to wait for; null with `readyNow` true, when nothing needs doing;
// or null with `readyNow` false, when the caller owns the new flight and must prepare the model
// and end it. One lock covers check and claim, so two callers can't both start a preparation.
std::shared_ptr<WhisperLoadFlight> TranscriptionService::claimFlight(const QString& modelName, bool* readyNow)
{
    std::lock_guard lock(m_mutex);
    *readyNow = false;
    // Comes before the ready check, so a caller waits for a running preparation even if its own
    // model is the loaded one.
    if (m_whisperLoadFlight)
        return m_whisperLoadFlight;
    if (m_whisper && m_loadedWhisperModelName == modelName && m_status.state().whisperReady) {
        *readyNow = true;
        return nullptr;
    }
    m_whisperLoadFlight = std::make_shared<WhisperLoadFlight>();
    // Lets a waiter tell whether the flight was for its own model.
    m_whisperLoadFlight->modelName = modelName;
    return nullptr;
}

// Loops until this caller owns a flight or has nothing left to do. If A is being prepared and B is
// asked for, the B caller waits, finds the names differ, and claims again; another waiter may win
// that claim, and then it waits once more.
void TranscriptionService::loadModel(const QString& modelName, bool asUserChoice, bool allowDownload,
                                     NoteRelay noteRelay, std::stop_token token)
{
    for (;;) {
        bool readyNow = false;
        const std::shared_ptr<WhisperLoadFlight> running = claimFlight(modelName, &readyNow);
        if (readyNow) {
            // Picking the model already loaded still records it as the user's choice.
            if (asUserChoice)
                storeModelChoice(modelName, true);
            return;
        }
        if (!running)
            break; // this caller owns the new flight
        try {
            // A stop ends only this caller's wait; the flight and its owner carry on.
            running->end.wait(token);
        } catch (const CancellationError&) {
            return;
        }
        // A waiter for the same model shares the owner's outcome and doesn't retry a failure. The
        // choice is stored only if the model became ready.
        if (running->modelName == modelName) {
            if (asUserChoice && state().whisperReady)
                storeModelChoice(modelName, true);
            return;
        }
        // Another model was prepared; its flight already left the slot.
    }
    std::shared_ptr<WhisperLoadFlight> flight;
    {
        std::lock_guard lock(m_mutex);
        // The owner got null from the claim, so it fetches its flight here. This hold keeps the
        // flight alive after the slot is cleared.
        flight = m_whisperLoadFlight;
    }
    prepareWhisperModel(modelName, asUserChoice, allowDownload, std::move(noteRelay), token);
    {
        std::lock_guard lock(m_mutex);
        // The ID check clears the slot only while it still holds this caller's flight.
        if (m_whisperLoadFlight && m_whisperLoadFlight->id == flight->id)
            m_whisperLoadFlight.reset();
    }
    // Waiters wake only after the slot is empty; woken earlier, one that wants another model could
    // find this finished flight again. `true` is sent whatever the outcome, so waiters judge
    // success by `whisperReady`.
    flight->end.resume(true);
}

void TranscriptionService::storeModelChoice(const QString& modelName, bool asUserChoice)
{
    // Both values are captured by copy, so the posted step doesn't depend on the caller's string.
    postToMainThread([modelName, asUserChoice] {
        if (asUserChoice)
            AppSettings::shared().applyManualModelChoice(modelName, AdaptiveModelRole::speechRecognition);
        else
            AppSettings::shared().setWhisperModelRaw(modelName);
    });
}

bool TranscriptionService::isModelInstalled(const QString& modelName)
{
    return shared().modelIsInstalled(modelName);
}

bool TranscriptionService::modelIsInstalled(const QString& modelName) const
{
    const auto pack = regionalPack(modelName);
    if (!pack)
        return false;
    const QString folder = modelFolder(modelName);
    // The receipt is checked against the parent folder, because `modelFolder` adds the model's
    // name to the pack's install directory.
    if (!RegionalModelDownloader::receiptMatchesTree(*pack, QFileInfo(folder).path()))
        return false;
    return WhisperModelFiles::missingModelFiles(modelName, folder).kind == ModelFolderCheck::Kind::complete;
}

// Gives a pack only when exactly one fits. An unpinned model, a manifest that can't be loaded or
// isn't released, and two fitting packs all give none, so the result never depends on the packs'
// order.
std::optional<RegionalModelDistribution::Pack> TranscriptionService::regionalPack(const QString& modelName) const
{
    const auto pinned = m_deps.neighbours->pinnedSnapshot(modelName);
    if (!pinned)
        return std::nullopt;
    std::optional<RegionalModelDistribution::Manifest> manifest;
    try {
        manifest = catalog().loadManifest();
    } catch (...) {
        return std::nullopt;
    }
    if (!manifest || manifest->status != RegionalModelDistribution::ManifestStatus::released)
        return std::nullopt;
    const QSet<QString> required = WhisperModelFiles::requiredWhisperModelFiles(modelName);
    std::optional<RegionalModelDistribution::Pack> found;
    for (const auto& pack : manifest->packs) {
        if (pack.repository != pinned->repository || pack.revision != pinned->revision
            || pack.redistributionStatus == RegionalModelDistribution::RedistributionStatus::pendingReview)
            continue;
        QSet<QString> paths;
        for (const auto& file : pack.files)
            paths.insert(file.relativePath);
        // The pack must list every required file; further files don't rule it out.
        if (!paths.contains(required))
            continue;
        if (found)
            return std::nullopt; // several packs: none is the one
        found = pack;
    }
    return found;
}

QString TranscriptionService::modelsFolder()
{
    return QDir(appDataFolder(u"models/v1"_qs)).filePath(u"models/v1"_qs);
}

QString TranscriptionService::modelFolder(const QString& modelName) const
{
    if (const auto pack = regionalPack(modelName))
        return QDir(catalog().downloader().installDirectory(*pack)).filePath(modelName);
    // A model without a pack still gets a path, apart from the installed packs. `modelIsInstalled`
    // has returned false before it would ask for this one.
    return QDir(modelsFolder()).filePath(u"unsupported/"_qs + modelName);
}

bool TranscriptionService::hasPartialDownload(const QString& modelName) const
{
    const auto pinned = m_deps.neighbours->pinnedSnapshot(modelName);
    if (!pinned || pinned->repository.isEmpty())
        return false;
    const QString documents = m_deps.documentsFolder.value_or(
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    QStringList hubs{QDir(appDataFolder(u"huggingface"_qs)).filePath(u"huggingface"_qs)};
    // An empty location is left out, since a `QDir` of an empty path means the current directory.
    if (!documents.isEmpty())
        hubs.append(QDir(documents).filePath(u"huggingface"_qs));
    for (const QString& hub : hubs) {
        const QString folder = QDir(hub).filePath(u"models/"_qs + pinned->repository + u'/' + modelName);
        if (QFileInfo(folder).isDir() && holdsAnyBytes(folder))
            return true;
    }
    return false;
}

std::optional<QString> TranscriptionService::ensureFreeSpace(const QString& modelName) const
{
    return WhisperModelSizes::freeSpaceMessage(modelName,
                                               m_deps.neighbours->availableBytes(modelsFolder()));
}

WhisperModelSizes::SizeTable TranscriptionService::sizeTable() const
{
    // The pin of this one variant supplies the repository for the whole table, whichever model's
    // size is asked for.
    const auto pinned = m_deps.neighbours->pinnedSnapshot(u"openai_whisper-small_216MB"_qs);
    if (!pinned)
        return {};
    try {
        return WhisperModelSizes::sizeTable(catalog().loadManifest(), pinned->repository);
    } catch (...) {
        // An unreadable manifest gives an empty table instead of an exception, and
        // `expectedDownloadBytes` then works from that.
        return {};
    }
}

qint64 TranscriptionService::expectedDownloadBytes(const QString& modelName) const
{
    return WhisperModelSizes::expectedDownloadBytes(modelName, sizeTable());
}

} // namespace qm
