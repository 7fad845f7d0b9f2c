// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/parakeet/ParakeetEngine.h"
#include "speech/SpeechObjects.h"
#include "base/RequiredCollaborator.h"

#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "core/AppFolders.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/QuillmarshLog.h"
#include "models/ModelDownloadCenter.h"
#include "models/RegionalInstallFlights.h"
#include "models/RegionalModelCatalog.h"
#include "resources/LocalEngineResourceRegistry.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/LocalWorkerLoadTransaction.h"
#include "resources/UseLease.h"
#include "models/RegionalInstallChoice.h"
#include "speech/parakeet/LinuxBatchAsrBackend.h"
#include "speech/parakeet/internal/ParakeetFailureText.h"

#include <QDir>
#include <QPointer>

#include <algorithm>

namespace qm {

using Distribution = RegionalModelDistribution;

namespace {

// Runs the fast speech engine from pack to text. A transcription waits its turn in the lane, has
// the single-flight loader make a manager ready from an installed pack, takes a use lease and then
// recognises. A load finds or installs a pack, registers the worker, loads the models and
// publishes the manager; an error on the way undoes those steps and posts a fallback note. The
// mutex m_executor guards the manager, the failure text and the note sink, and is released before
// slow work starts. Download items and notes reach the user through posts to the main thread.
const QSet<QString>& supportedLanguageCodes()
{
    // Not the same set as the recogniser's table: "tr" and "no" are served here but have no
    // BatchAsrLanguage, while mt, sl, bs, be and sr are in that table and not here.
    static const QSet<QString> codes{u"en"_qs, u"ru"_qs, u"es"_qs, u"de"_qs, u"fr"_qs, u"it"_qs, u"pt"_qs,
                                     u"nl"_qs, u"pl"_qs, u"uk"_qs, u"tr"_qs, u"cs"_qs, u"sk"_qs, u"hu"_qs,
                                     u"ro"_qs, u"sv"_qs, u"da"_qs, u"no"_qs, u"fi"_qs, u"hr"_qs, u"bg"_qs,
                                     u"el"_qs, u"lt"_qs, u"lv"_qs, u"et"_qs};
    return codes;
}

} // namespace

// The readiness lambda reads m_manager without locking, unlike isLoaded, so it has to run with
// m_executor already held. Both lambdas capture this, so the engine must stay at one address; the
// deleted copy operations keep that true.
ParakeetEngine::ParakeetEngine(Dependencies dependencies)
    : m_dependencies(std::move(dependencies))
    , m_loadFlight(
          m_executor, [this] { return m_manager != nullptr; },
          [this](bool allowsDownload, std::stop_token token) { return performLoad(allowsDownload, token); }, m_loads)
{
    // backend() dereferences this pointer unchecked, so it has to be filled before the first load.
    if (!m_dependencies.backend)
        m_dependencies.backend = std::make_shared<LinuxBatchAsrBackend>();
    // layout() takes the front of this list, so it must not stay empty.
    if (m_dependencies.layouts.empty())
        m_dependencies.layouts = ParakeetPackLayout::platformChoices();
}

ParakeetEngine::~ParakeetEngine() = default;

ParakeetEngine& ParakeetEngine::shared()
{
    return SpeechObjects::process().parakeet();
}

LocalWorkerDescriptor ParakeetEngine::workerDescriptor()
{
    LocalWorkerDescriptor descriptor;
    descriptor.id = LocalWorkerID(workerID);
    descriptor.capability = LocalCapability::speech;
    descriptor.ownership = LocalWorkerOwnership::inProcess;
    descriptor.footprint = LocalResourceFootprint{720'000'000, 1'050'000'000, 650'000'000, 0};
    descriptor.retention = LocalWorkerRetention::interactiveWarm;
    // The engine lives as long as the registry that may evict it.
    descriptor.unload = [this] { return unload(); };
    return descriptor;
}

RegionalModelCatalog& ParakeetEngine::catalog() const
{
    return requiredCollaborator(m_dependencies.catalog, "ParakeetEngine", "catalog");
}

RegionalInstallFlights& ParakeetEngine::installer() const
{
    return requiredCollaborator(m_dependencies.installer, "ParakeetEngine", "installer");
}

LocalEngineResourceRegistry& ParakeetEngine::registry() const
{
    return requiredCollaborator(m_dependencies.registry, "ParakeetEngine", "registry");
}

ModelDownloadCenter& ParakeetEngine::downloadCenter() const
{
    return requiredCollaborator(m_dependencies.downloadCenter, "ParakeetEngine", "downloadCenter");
}

// Takes m_executor, which is not recursive: calling this, currentManager or lastLoadFailure with
// the mutex held would deadlock.
bool ParakeetEngine::isLoaded() const
{
    std::lock_guard lock(m_executor);
    return m_manager != nullptr;
}

// Gives out a shared owner, so a manager that unload drops in the meantime stays alive until the
// caller is done with it. Its models may already be gone by then.
std::shared_ptr<BatchAsrManager> ParakeetEngine::currentManager() const
{
    std::lock_guard lock(m_executor);
    return m_manager;
}

QString ParakeetEngine::lastLoadFailure() const
{
    std::lock_guard lock(m_executor);
    return m_lastLoadFailure;
}

void ParakeetEngine::setFallbackNoteSink(FallbackNoteSink sink)
{
    std::lock_guard lock(m_executor);
    m_fallbackNoteSink = std::move(sink);
}

// --- single-flight loading --------------------------------------------------

bool ParakeetEngine::ensureLoaded(bool allowsDownload)
{
    return m_loadFlight.ensureLoaded(allowsDownload);
}

// The body of one load flight. Errors and cancellation end in failLoad and come back as false, so
// nothing thrown inside the try block reaches the loader.
bool ParakeetEngine::performLoad(bool allowsDownload, std::stop_token token)
{
    {
        // Cleared first, so a load that ends without an error, such as one that finds no pack,
        // does not leave an older failure showing.
        std::lock_guard lock(m_executor);
        m_lastLoadFailure.clear();
    }
    // Declared outside the try block so that the handler can abort a registration made before the
    // failure.
    std::shared_ptr<LocalWorkerLoadTransaction> transaction;
    try {
        const std::optional<PackFolder> pack = allowsDownload ? installPack(token) : installedPack();
        // No installed pack is an ordinary outcome: no failure text is kept and no fallback note
        // is posted.
        if (!pack)
            return false;
        throwIfCancelled(token);
        transaction = registerWorker(token);
        const ParakeetModelBundle bundle = loadModelBundle(pack->folder, backend(), *pack->layout);
        // The manager stays local until prepare has succeeded and the token has been checked
        // again, so no other thread can see one without models.
        std::shared_ptr<BatchAsrManager> manager = backend().makeManager();
        manager->prepare(bundle);
        throwIfCancelled(token);
        {
            std::lock_guard lock(m_executor);
            m_manager = manager;
        }
        // registerWorker may give no transaction, and then there is nothing to commit.
        if (transaction)
            transaction->commit(std::nullopt, token);
        // The manager is already published here, so a stop that arrived during the commit goes
        // through failLoad, which takes it back.
        throwIfCancelled(token);
        QuillmarshLog::transcribe.info(u"Fast speech engine ready"_qs);
        return true;
    } catch (...) {
        failLoad(std::current_exception(), transaction);
        return false;
    }
}

// The download item is posted before the release check, and both ways out remove it again. Errors
// are rethrown unchanged for performLoad to report.
std::optional<ParakeetEngine::PackFolder> ParakeetEngine::installPack(std::stop_token token)
{
    showDownloadItem();
    try {
        const auto preference = regional::regionPreference();
        const auto region = regional::localeRegionCode();
        const auto released = releasedPack();
        if (!released)
            throw RegionalModelCatalog::CatalogError::snapshotNotReleased(layout().repository, layout().revision);
        const QString folder = installer().ensureInstalled(
            released->released.pack, released->released.manifest.status, preference, region,
            [this](const RegionalModelDownloader::DownloadProgress& progress) { reportDownloadProgress(progress); },
            token);
        finishDownloadItem();
        return PackFolder{folder, released->layout};
    } catch (...) {
        finishDownloadItem();
        throw;
    }
}

// The layouts are tried in order of preference, so the second is used only when the catalog has no
// release of the first.
std::optional<ParakeetEngine::ReleasedChoice> ParakeetEngine::releasedPack() const
{
    for (const ParakeetPackLayout* layout : m_dependencies.layouts) {
        auto released = catalog().releasedPackIfAny(layout->repository, layout->revision, layout->requiredFiles, true);
        if (released)
            return ReleasedChoice{std::move(*released), layout};
    }
    return std::nullopt;
}

std::optional<ParakeetEngine::PackFolder> ParakeetEngine::installedPack()
{
    // The first released pack that is installed, so an installed English
    // pack serves while the preferred one is not downloaded.
    for (const ParakeetPackLayout* layout : m_dependencies.layouts) {
        const auto readiness =
            catalog().releasedPackReadiness(layout->repository, layout->revision, layout->requiredFiles, true);
        if (readiness.pack)
            return PackFolder{readiness.pack->directory, layout};
    }
    return std::nullopt;
}

// May return null, which means that the worker is already registered and a manager is held, or
// that the second attempt gave no transaction either.
std::shared_ptr<LocalWorkerLoadTransaction> ParakeetEngine::registerWorker(std::stop_token token)
{
    const LocalWorkerDescriptor descriptor = workerDescriptor();
    auto transaction = registry().registerWorker(descriptor, false, token);
    // No transaction while no manager is held: the coordinator still counts
    // the worker resident from an earlier load.
    if (!transaction && !isLoaded()) {
        // Clears the stale resident entry so that the second registration can start a new
        // transaction.
        markUnloadedQuietly();
        transaction = registry().registerWorker(descriptor, false, token);
    }
    return transaction;
}

// Also called while a failure is being handled, so an error from the coordinator is swallowed
// instead of replacing the one being reported.
void ParakeetEngine::markUnloadedQuietly()
{
    try {
        registry().coordinator().markUnloaded(LocalWorkerID(workerID));
    } catch (...) {
    }
}

// Undoes a load in whatever state it stopped. Before publication there is normally no manager to
// drop and only the transaction is aborted; after it, the manager is withdrawn, cleaned up and
// marked unloaded as well.
void ParakeetEngine::failLoad(const std::exception_ptr& failure,
                              const std::shared_ptr<LocalWorkerLoadTransaction>& transaction)
{
    std::shared_ptr<BatchAsrManager> dropped;
    {
        std::lock_guard lock(m_executor);
        // The exchange under the lock lets either this or a concurrent unload take the manager, so
        // cleanup is called by just one of them.
        dropped = std::exchange(m_manager, nullptr);
    }
    if (dropped)
        dropped->cleanup();
    if (transaction)
        transaction->abort();
    if (dropped)
        markUnloadedQuietly();
    const QString description = parakeet::failureDescription(failure);
    {
        std::lock_guard lock(m_executor);
        m_lastLoadFailure = description;
    }
    QuillmarshLog::transcribe.error(u"ParakeetEngine: load failed — "_qs + description + u". Falling back."_qs);
    reportFallback(description);
}

// Posted, never waited for: the load runs on the engine's pool, which the
// main thread may be draining.
void ParakeetEngine::reportFallback(const QString& description)
{
    // The sink is copied under the lock and called later without it, so a sink may call back into
    // the engine. One replaced after this copy still receives this note.
    FallbackNoteSink sink;
    {
        std::lock_guard lock(m_executor);
        sink = m_fallbackNoteSink;
    }
    if (!sink)
        return;
    // Captures copies and not this, so the note can still be delivered after the engine is gone.
    postToMainThread([sink, description] {
        sink(formatPlaceholders(localized(u"Fast speech engine could not load (%@) — using the fallback engine."_qs),
                                {description}));
    });
}

// With no manager held there is nothing to drop, so repeated calls are harmless. Otherwise the
// manager is taken out under the lock and cleaned up after it is released, since cleanup may wait
// for a recognition in progress.
bool ParakeetEngine::unload()
{
    std::shared_ptr<BatchAsrManager> dropped;
    {
        std::lock_guard lock(m_executor);
        if (!m_manager)
            return true;
        m_loadFlight.cancelLocked(true);
        dropped = std::exchange(m_manager, nullptr);
    }
    dropped->cleanup();
    return true;
}

// --- the download item ------------------------------------------------------

void ParakeetEngine::showDownloadItem()
{
    // The center may be destroyed before the posted call runs; the QPointer then reads null and
    // the call does nothing.
    QPointer<ModelDownloadCenter> center = &downloadCenter();
    // Posted like the progress that follows it, in order.
    postToMainThread([center] {
        if (!center)
            return;
        ModelDownloadCenter::Item item;
        item.id = QString::fromLatin1(downloadID);
        item.displayName = localized(u"Fast speech engine"_qs);
        const QString root = u"models/v1"_qs;
        item.destination = QDir(appDataFolder(root)).filePath(root);
        // Removing items with this id first keeps a repeated download from showing two entries.
        center->removeAll(item.id);
        center->append(std::move(item));
    });
}

void ParakeetEngine::reportDownloadProgress(const RegionalModelDownloader::DownloadProgress& progress)
{
    // 50 of 200 bytes gives 0.25. An unknown total of 0 gives 0 instead of a division by zero, and
    // a count past the total is held at 1.
    const double fraction =
        progress.totalBytes > 0 ? std::min(1.0, double(progress.completedBytes) / double(progress.totalBytes)) : 0.0;
    QPointer<ModelDownloadCenter> center = &downloadCenter();
    postToMainThread([center, fraction] {
        if (center)
            center->update(QString::fromLatin1(downloadID), fraction, QString());
    });
}

void ParakeetEngine::finishDownloadItem()
{
    QPointer<ModelDownloadCenter> center = &downloadCenter();
    postToMainThread([center] {
        if (center)
            center->removeAll(QString::fromLatin1(downloadID));
    });
}

// --- recognition ------------------------------------------------------------

bool ParakeetEngine::supportsLanguage(const std::optional<QString>& code)
{
    if (!code || code->isEmpty() || *code == u"auto")
        return true;
    // Lower-cased for this check only: "EN" is supported, yet languageHint finds no value for it.
    return supportedLanguageCodes().contains(code->toLower());
}

std::optional<BatchAsrLanguage> ParakeetEngine::languageHint(const std::optional<QString>& code)
{
    // A code without a table entry, such as "auto" or "tr", gives no hint, which leaves the
    // language to the model's own detection.
    return code ? batchAsrLanguage(*code) : std::nullopt;
}

// The lane is held for the whole recognition, load included, so recognitions on one engine never
// overlap.
std::optional<QString> ParakeetEngine::transcribe(std::span<const float> samples,
                                                  const std::optional<QString>& language, Workload workload,
                                                  std::stop_token token)
{
    LocalInferenceSerialLane::Hold hold(m_lifecycleLane);
    // Checked after the wait for the lane, so a request cancelled in the queue starts no load.
    // Once recognition itself has begun the token is no longer consulted.
    if (token.stop_requested())
        return std::nullopt;
    return runRecognition(samples, language, workload, token);
}

std::optional<QString> ParakeetEngine::runRecognition(std::span<const float> samples,
                                                      const std::optional<QString>& language, Workload workload,
                                                      std::stop_token token)
{
    // Tested before loading, so an empty buffer never brings the models in.
    if (samples.empty())
        return std::nullopt;
    // Passes false, so a transcription uses an installed pack but never starts a download. It
    // comes before acquireUse because ensureLoaded must not be called with a lease held.
    if (!ensureLoaded(false))
        return std::nullopt;
    const std::shared_ptr<BatchAsrManager> manager = currentManager();
    // An unload can slip in between the load and this read, so a successful load does not
    // guarantee a manager.
    if (!manager)
        return std::nullopt;
    std::shared_ptr<UseLease> lease;
    try {
        lease = registry().coordinator().acquireUse(LocalWorkerID(workerID), workload, token);
    } catch (...) {
        return std::nullopt;
    }
    BatchAsrResult result;
    try {
        // Each recognition gets a fresh decoder state, so nothing carries over from the previous
        // recording.
        const std::unique_ptr<BatchAsrDecoderState> state = manager->makeDecoderState(decoderLayers);
        result = manager->recognize(samples, *state, languageHint(language));
    } catch (...) {
        // The lease is given back, and the release waited for, on the failure path as well as on
        // success; otherwise the worker would still count as in use.
        lease->release().wait();
        QuillmarshLog::transcribe.error(u"ParakeetEngine: transcribe failed — "_qs
                                        + parakeet::failureDescription(std::current_exception()));
        return std::nullopt;
    }
    const QString text = result.text.trimmed();
    lease->release().wait();
    // The floor itself passes: a confidence of 0.3f keeps the text, 0.29 drops it.
    if (text.isEmpty() || result.confidence < confidenceFloor)
        return std::nullopt;
    return text;
}

} // namespace qm
