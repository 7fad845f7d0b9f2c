// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/DiarizationService.h"

#include "base/CancellationError.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/QuillmarshLog.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "resources/LocalWorkerLoadTransaction.h"
#include "speech/diarization/DiarizationError.h"
#include "speech/diarization/PLDAParameters.h"
#include "speech/diarization/internal/DiarizationFailureText.h"
#include "speech/diarization/internal/DiarizationFlight.h"
#include "speech/server/SpeechTelemetry.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace qm {

namespace {

// Prepares either the offline diarizer or the Pyannote engine and reports progress through
// m_state, with telemetry for the offline one. Offline loads are shared: prepareOfflineDiarizer
// starts or joins an OfflineFlight whose own thread runs loadOfflineDiarizer, and callers judge
// the outcome by whether a manager for their key is in place. The Pyannote load runs on the
// caller's thread and throws on failure. Both loads find or download a pack, register the worker
// and then load models inside the process lane, in that order, and a load whose generation is
// outdated ends with CancellationError. Methods ending in Locked are called with m_lock held.
SpeechTelemetry::Tags eventTags()
{
    return {{u"model"_qs, u"diarizer"_qs}, {u"engine"_qs, u"diarization"_qs}};
}

double secondsBetween(const QDateTime& from, const QDateTime& to)
{
    return double(from.msecsTo(to)) / 1000.0;
}

// Rounded to a tenth, halves away from zero.
double tenths(double seconds)
{
    return std::round(seconds * 10) / 10;
}

// An empty optional compares unequal to the value, so a service with no backend chosen yet counts
// as not running the pipeline.
bool isPipelineActive(const std::optional<QString>& method)
{
    return method == QLatin1String(SettingsKeys::diarMethodPipeline);
}

// Aborts a load transaction that was neither committed nor aborted.
void abortQuietly(const std::shared_ptr<LocalWorkerLoadTransaction>& transaction)
{
    // A load that fails before registerWorker has no transaction, so null is accepted.
    if (transaction)
        transaction->abort();
}

} // namespace

// Both halves matter: a manager built from older settings is still present but has another key,
// and must not be taken for the one wanted now.
bool DiarizationService::isOfflineLoadedLocked(const QString& key) const
{
    return m_manager && m_activeConfigKey == key;
}

bool DiarizationService::prepareOfflineDiarizer(bool allowDownload, std::stop_token token)
{
    // The settings are read once, so every pass of the loop works for the same key even if the
    // user changes them meanwhile. runOfflineDiarizer reads the key again afterwards and notices
    // such a change.
    const auto [configuration, key] = OfflineDiarizerConfiguration::fromSettings(UserDefaults::standard());
    while (true) {
        std::unique_lock lock(m_lock);
        if (isOfflineLoadedLocked(key)) {
            // The lock is given up around refreshRegistration and taken again before m_state is
            // touched.
            lock.unlock();
            refreshRegistration(offlineWorkerDescriptor());
            lock.lock();
            m_state.isReady = true;
            publishLocked();
            return true;
        }
        if (!m_prepareFlight) {
            const auto flight = startOfflineFlightLocked(configuration, key, allowDownload);
            lock.unlock();
            // This wait does not watch the caller's token. The load is stopped through the
            // flight's own stop source, because other callers may be waiting for the same flight.
            flight->done.wait();
            clearFlightIfCurrent(flight);
            lock.lock();
            // The future carries no result, so success is read from the installed manager and its
            // key.
            return isOfflineLoadedLocked(key);
        }
        const auto flight = m_prepareFlight;
        // A caller that must not download never waits for a download somebody else started.
        if (!allowDownload && flight->allowsDownload)
            return false;
        lock.unlock();
        flight->done.wait();
        clearFlightIfCurrent(flight);
        if (token.stop_requested())
            return false;
        // The outcome counts for this caller only if the flight worked for the same key. Example:
        // a caller that may download joins a flight that may not, and the pack is missing. Nothing
        // is loaded, the test below is false, and the next pass can start a flight that downloads.
        if (flight->key == key) {
            lock.lock();
            if (isOfflineLoadedLocked(key))
                return true;
            if (!allowDownload || flight->allowsDownload)
                return false; // that preparation's outcome stands
        }
        // A preparation for another key, or one that could not download while
        // this caller may: try afresh.
    }
}

// Called with m_lock held. The new thread first takes m_lock in loadOfflineDiarizer, so it cannot
// go further until the caller unlocks, and by then m_prepareFlight is set. The lambda copies the
// generation and the stop token instead of the flight pointer, since a flight that owned the
// future of a task owning the flight would form a cycle.
std::shared_ptr<DiarizationService::OfflineFlight>
DiarizationService::startOfflineFlightLocked(const OfflineDiarizerConfiguration& configuration, const QString& key,
                                             bool allowDownload)
{
    auto flight = std::make_shared<OfflineFlight>();
    // Raising the counter outdates any earlier load, which then fails its next
    // checkOfflineCurrent.
    flight->generation = ++m_prepareGeneration;
    flight->key = key;
    flight->allowsDownload = allowDownload;
    // The preparation runs on a thread of its own, so a caller that gives up
    // does not stop it for the others; cancelPrepare and the switch stop it.
    flight->done = std::async(std::launch::async, [this, configuration, key, allowDownload,
                                                   generation = flight->generation, token = flight->stop.get_token()] {
                       loadOfflineDiarizer(configuration, key, generation, allowDownload, token);
                   }).share();
    m_prepareFlight = flight;
    return flight;
}

// Every waiter calls this after the wait. By then another waiter may have cleared the flight and
// started a new one, so the pointer is compared first; resetting it blindly would hide a running
// load and let a second one start beside it.
void DiarizationService::clearFlightIfCurrent(const std::shared_ptr<OfflineFlight>& flight)
{
    std::lock_guard lock(m_lock);
    if (m_prepareFlight == flight)
        m_prepareFlight = nullptr;
}

void DiarizationService::loadOfflineDiarizer(const OfflineDiarizerConfiguration& configuration, const QString& key,
                                             std::int64_t generation, bool allowDownload, std::stop_token token)
{
    OfflineLoad load{configuration, key, generation, allowDownload};
    {
        std::lock_guard lock(m_lock);
        beginPreparingLocked();
        m_state.isReady = false;
        m_state.note = localizedFromDefaults("Preparing speaker models…");
        publishLocked();
    }
    try {
        // Waiters call wait() and not get(), so an exception left in the future would go
        // unnoticed. It is turned into state and telemetry here instead.
        performOfflineLoad(load, token);
    } catch (...) {
        failOfflineLoad(load, std::current_exception());
    }
    std::lock_guard lock(m_lock);
    // Reached after success and failure alike, which keeps the count raised by
    // beginPreparingLocked balanced.
    endPreparingLocked();
    publishLocked();
}

// Called between the long steps of a load. It throws if the flight was stopped, a newer flight
// raised m_prepareGeneration, or the pipeline backend became active. It takes m_lock itself, so
// callers must not hold it.
void DiarizationService::checkOfflineCurrent(std::int64_t generation, std::stop_token token) const
{
    std::lock_guard lock(m_lock);
    if (token.stop_requested() || m_prepareGeneration != generation || isPipelineActive(m_activeBackendMethod))
        throw CancellationError();
}

// Gives nullopt only when the pack is missing and this load may not download; the caller treats
// that as an ordinary outcome, not as an exception.
std::optional<QString> DiarizationService::offlinePackFolder(OfflineLoad& load, std::stop_token token)
{
    if (auto folder = m_dependencies.packs->installedFolder(SpeakerModelPacks::Pack::offline))
        return folder;
    if (!load.allowDownload)
        return std::nullopt;
    load.downloadStarted = true;
    telemetry().record(u"model.download.started"_qs, {}, eventTags());
    {
        std::lock_guard lock(m_lock);
        m_state.note = localizedFromDefaults("Downloading speaker models (~22 MB)…");
        publishLocked();
    }
    return m_dependencies.packs->install(
        SpeakerModelPacks::Pack::offline,
        [this, &load](qint64 completed, qint64 total) {
            // A total of zero, meaning no size is known yet, gives 0 % instead of a division by
            // zero, and the cap keeps the figure at 100 % or less. With 11 of 22 bytes the
            // fraction is 0.5 and the note shows 50.
            const double fraction = total >= 1 ? std::min(1.0, double(completed) / double(total)) : 0.0;
            const int percent = int(fraction * 100);
            // The callback takes m_lock, so install has to be called without it.
            std::lock_guard lock(m_lock);
            load.totalBytes = std::max(load.totalBytes, total);
            // Loading starts when the last byte arrives.
            if (fraction >= 1 && !load.compileStart)
                load.compileStart = QDateTime::currentDateTimeUtc();
            m_state.note = formatPlaceholders(localizedFromDefaults("Speaker models: %d%%"), {QString::number(percent)});
            publishLocked();
        },
        token);
}

void DiarizationService::performOfflineLoad(OfflineLoad& load, std::stop_token token)
{
    // Created before the pack is looked up, so a failure here comes before any download.
    load.manager = m_dependencies.offlineBackend->createManager(load.configuration);
    if (token.stop_requested())
        throw CancellationError();
    const std::optional<QString> folder = offlinePackFolder(load, token);
    // Returning normally skips failOfflineLoad: the user sees the note and the error, but no
    // failure is logged or sent as telemetry. isReady is already false from loadOfflineDiarizer.
    if (!folder) {
        std::lock_guard lock(m_lock);
        m_state.note = localizedFromDefaults(notInstalledText);
        setLastErrorLocked(m_state.note);
        publishLocked();
        return;
    }
    {
        std::lock_guard lock(m_lock);
        // Still unset when the pack was already installed, as no progress callback ran. After a
        // download that reported its end, the time noted there is kept.
        if (!load.compileStart)
            load.compileStart = QDateTime::currentDateTimeUtc();
    }
    // Checked before the present manager is released, so an outdated load does not throw away one
    // that works.
    checkOfflineCurrent(load.generation, token);
    bool replacing = false;
    {
        std::lock_guard lock(m_lock);
        replacing = m_manager != nullptr;
    }
    if (replacing)
        releaseOfflineDiarizer(true, false);
    {
        std::lock_guard lock(m_lock);
        // Read again because registerWorker needs to know whether a manager is still there after
        // the release, not whether there was one before it.
        replacing = m_manager != nullptr;
    }
    // Registered before the lane is taken: an admission that evicts another
    // worker of this service runs that worker's unload action, which waits
    // for the lane.
    load.transaction = registerWorker(offlineWorkerDescriptor(), replacing, token);
    withProcessLane(
        [&] {
            // The ONNX packs of this platform carry no PLDA file; a pack that
            // has one must hold a valid one.
            const QString pldaPath = QDir(*folder).filePath(u"plda-parameters.json"_qs);
            OfflineDiarizerModels models{*folder, QFileInfo::exists(pldaPath) ? loadPLDAParameters(pldaPath)
                                                                             : std::vector<double>{}};
            load.manager->initialize(models);
            // initialize can take long, so currency is checked again before the manager becomes
            // visible. If this throws, m_manager has not been touched.
            checkOfflineCurrent(load.generation, token);
            {
                std::lock_guard lock(m_lock);
                m_manager = load.manager;
                m_activeConfigKey = load.key;
                // Tells failOfflineLoad that this load put its manager in place, so that a later
                // exception, such as one from commit, takes it out again.
                load.installed = true;
            }
            if (load.transaction)
                load.transaction->commit();
        },
        {});
    std::lock_guard lock(m_lock);
    m_state.isReady = true;
    clearLastErrorLocked();
    m_state.note = localizedFromDefaults("Speaker detection ready.");
    publishLocked();
    recordOfflineSuccess(load);
}

// Undoes whatever the load got done, then reports. The transaction is aborted first, and the
// manager is removed only if this load installed it and it is still the current one, so a newer
// manager survives.
void DiarizationService::failOfflineLoad(OfflineLoad& load, const std::exception_ptr& failure)
{
    abortQuietly(load.transaction);
    bool dropped = false;
    {
        std::lock_guard lock(m_lock);
        if (load.installed && m_manager == load.manager) {
            m_manager = nullptr;
            m_activeConfigKey.clear();
            dropped = true;
        }
    }
    // Called after the lock scope has closed, because the worker's bookkeeping lies outside the
    // state that m_lock guards here.
    if (dropped)
        markUnloadedQuietly(offlineWorkerID);
    std::lock_guard lock(m_lock);
    // A cancellation is no error: lastError stays as it was, nothing is logged and no failure
    // telemetry is sent. Readiness is taken from what is really loaded.
    if (diarization::isCancellation(failure)) {
        m_state.note = localizedFromDefaults("Speaker detection stopped.");
        m_state.isReady = isOfflineLoadedLocked(load.key);
    } else {
        const CausedFailure caused = diarization::causedFailureOf(failure);
        QuillmarshLog::transcribe.error(u"Speaker model preparation failed: "_qs + caused.message);
        m_state.isReady = false;
        setLastErrorLocked(caused);
        m_state.note = *m_state.lastError;
        recordOfflineFailure(load, failure);
    }
    publishLocked();
}

// Splits the load at compileStart: the time before it counts as download, the time after it as
// preparation. Called with m_lock held, so it must not take that lock.
void DiarizationService::recordOfflineSuccess(const OfflineLoad& load)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime compileStart = load.compileStart.value_or(load.started);
    if (load.downloadStarted) {
        const double bytes = double(std::max<qint64>(load.totalBytes, 0));
        // The times come from the wall clock, which can be set back, hence the floor at zero.
        const double seconds = std::max(0.0, tenths(secondsBetween(load.started, compileStart)));
        // Seconds are already rounded to tenths, so the test lets through 0.1 and more. Example:
        // 22,000,000 bytes in 4.04 s become 4.0 s and a rate of 5,500,000, while 0.04 s become 0.0
        // and the rate is reported as 0.
        const double rate = bytes > 0 && seconds > 0.05 ? std::round(bytes / seconds) : 0;
        telemetry().record(u"model.download.finished"_qs,
                           {{u"bytes"_qs, bytes}, {u"seconds"_qs, seconds}, {u"bytesPerSecond"_qs, rate}}, eventTags());
    }
    auto tags = eventTags();
    tags.insert(u"firstRun"_qs, load.downloadStarted ? u"yes"_qs : u"no"_qs);
    telemetry().record(u"model.prepare.finished"_qs, {{u"seconds"_qs, tenths(secondsBetween(compileStart, now))}},
                       tags);
    telemetry().recordEngineState(u"diarization"_qs, u"ready"_qs, std::nullopt);
}

// Not used for cancellations, which failOfflineLoad sorts out beforehand.
void DiarizationService::recordOfflineFailure(const OfflineLoad& load, const std::exception_ptr& failure)
{
    const QString code = telemetry().failureCode(failure);
    if (load.downloadStarted) {
        auto tags = eventTags();
        tags.insert(u"code"_qs, code);
        telemetry().record(u"model.download.failed"_qs,
                           {{u"bytes"_qs, double(std::max<qint64>(load.totalBytes, 0))},
                            {u"seconds"_qs, tenths(secondsBetween(load.started, QDateTime::currentDateTimeUtc()))}},
                           tags);
    }
    telemetry().recordEngineState(u"diarization"_qs, u"failed:"_qs + code, code);
}

std::shared_ptr<PyannoteEngine> DiarizationService::currentEngine() const
{
    std::lock_guard lock(m_lock);
    return m_pyannoteEngine;
}

// Counterpart of checkOfflineCurrent with another counter: generation is the value switchBackend
// returned, compared with m_backendGeneration. With no active method at all it throws as well.
void DiarizationService::checkPyannoteCurrent(std::int64_t generation, std::stop_token token) const
{
    std::lock_guard lock(m_lock);
    if (token.stop_requested() || !isPipelineActive(m_activeBackendMethod) || m_backendGeneration != generation)
        throw CancellationError();
}

// An engine that is already loaded is returned without a generation check; invokePyannoteEngine
// makes that check right before the engine is used.
std::shared_ptr<PyannoteEngine> DiarizationService::ensurePyannoteEngine(std::int64_t generation, bool allowDownload,
                                                                         std::stop_token token)
{
    if (auto engine = currentEngine()) {
        refreshRegistration(compactWorkerDescriptor());
        return engine;
    }
    return loadPyannoteEngine(generation, allowDownload, token);
}

std::shared_ptr<PyannoteEngine> DiarizationService::loadPyannoteEngine(std::int64_t generation, bool allowDownload,
                                                                       std::stop_token token)
{
    checkPyannoteCurrent(generation, token);
    {
        std::lock_guard lock(m_lock);
        // A load a run starts leaves the note of a preparation already running alone.
        if (beginPreparingLocked())
            m_state.note = localizedFromDefaults("Preparing speaker models…");
        publishLocked();
    }
    // Ends the preparation on every way out, including the exceptions thrown below. The destructor
    // takes m_lock, so no lock may be held when this scope is left.
    struct EndPreparing {
        DiarizationService* service;
        ~EndPreparing()
        {
            std::lock_guard lock(service->m_lock);
            service->endPreparingLocked();
            service->publishLocked();
        }
    } endPreparing{this};

    std::optional<QString> folder = m_dependencies.packs->installedFolder(SpeakerModelPacks::Pack::compact);
    // Runs pass allowDownload as false and fail here, while prepareFromSettings passes true and
    // goes on to install the pack.
    if (!folder && !allowDownload)
        throw DiarizationError::speakerModelsNotInstalled();
    if (!folder) {
        {
            std::lock_guard lock(m_lock);
            m_state.note = localizedFromDefaults("Downloading speaker models…");
            publishLocked();
        }
        folder = m_dependencies.packs->install(SpeakerModelPacks::Pack::compact, {}, token);
    }
    PyannoteEngineConfiguration configuration;
    configuration.modelFolder = *folder;
    // The models are not loaded at creation; finishPyannoteLoad calls loadModels once the worker
    // is registered and the lane is held.
    configuration.load = false;
    const auto engine = m_dependencies.pyannoteBackend->createEngine(configuration);
    engine->initialize();
    checkPyannoteCurrent(generation, token);
    // Registered before the lane: an admission that evicts the offline worker
    // runs its unload action, which waits for this lane.
    const auto transaction = registerWorker(compactWorkerDescriptor(), currentEngine() != nullptr, token);
    std::shared_ptr<PyannoteEngine> result;
    withProcessLane([&] { result = finishPyannoteLoad(engine, transaction, generation, token); }, {});
    return result;
}

// Runs inside the process lane. Two callers can both find no engine and each build one; the lane
// lets them in one after the other, and the second takes the first one's engine and drops its own.
std::shared_ptr<PyannoteEngine>
DiarizationService::finishPyannoteLoad(const std::shared_ptr<PyannoteEngine>& engine,
                                       const std::shared_ptr<LocalWorkerLoadTransaction>& transaction,
                                       std::int64_t generation, std::stop_token token)
{
    if (auto loaded = currentEngine()) { // loaded while this caller waited for the lane
        abortQuietly(transaction);
        return loaded;
    }
    bool stored = false;
    try {
        engine->loadModels();
        checkPyannoteCurrent(generation, token);
        {
            std::lock_guard lock(m_lock);
            m_pyannoteEngine = engine;
            // Set once the engine is visible to others, so the handler knows whether a failing
            // commit means that it must be withdrawn.
            stored = true;
        }
        if (transaction)
            transaction->commit();
    } catch (...) {
        abortQuietly(transaction);
        // An error while unloading is swallowed so that the rethrow at the end passes on the
        // failure that caused the cleanup.
        try {
            engine->unloadModels();
        } catch (...) {
        }
        bool dropped = false;
        {
            std::lock_guard lock(m_lock);
            if (stored && m_pyannoteEngine == engine) {
                m_pyannoteEngine = nullptr;
                dropped = true;
            }
        }
        if (dropped)
            markUnloadedQuietly(compactWorkerID);
        throw;
    }
    std::lock_guard lock(m_lock);
    m_state.isReady = true;
    publishLocked();
    return engine;
}

bool DiarizationService::prepareFromSettings(std::stop_token token)
{
    const QString method = SettingsKeys::diarMethod.read(UserDefaults::standard());
    // Any stored value other than the pipeline one selects the offline diarizer.
    if (method != QLatin1String(SettingsKeys::diarMethodPipeline)) {
        switchBackend(QString::fromLatin1(SettingsKeys::diarMethodOffline));
        return prepareOfflineDiarizer(true, token);
    }
    try {
        // switchBackend comes first because it makes the pipeline active and returns the
        // generation that the load is checked against.
        ensurePyannoteEngine(switchBackend(method), true, token);
    } catch (...) {
        const auto failure = std::current_exception();
        std::lock_guard lock(m_lock);
        // A stopped preparation changes only the note and keeps any earlier lastError.
        if (diarization::isCancellation(failure)) {
            m_state.note = localizedFromDefaults("Speaker detection stopped.");
        } else {
            setLastErrorLocked(diarization::causedFailureOf(failure));
            m_state.note = *m_state.lastError;
        }
        publishLocked();
        return false;
    }
    std::lock_guard lock(m_lock);
    m_state.note = localizedFromDefaults("Speaker detection ready.");
    clearLastErrorLocked();
    publishLocked();
    return true;
}

namespace {

// Follows the stored setting and not m_activeBackendMethod, so the answer fits the user's choice
// even before a switch has taken place.
SpeakerModelPacks::Pack storedPack()
{
    return SettingsKeys::diarMethod.read(UserDefaults::standard()) == QLatin1String(SettingsKeys::diarMethodPipeline)
               ? SpeakerModelPacks::Pack::compact
               : SpeakerModelPacks::Pack::offline;
}

} // namespace

bool DiarizationService::isPackInstalled()
{
    // A lookup that throws counts as not installed, so a caller asking for status need not handle
    // the error.
    try {
        return m_dependencies.packs->installedFolder(storedPack()).has_value();
    } catch (const std::exception&) {
        return false;
    }
}

qint64 DiarizationService::packDownloadBytes()
{
    try {
        return m_dependencies.packs->downloadBytes(storedPack());
    } catch (const std::exception&) {
        // Zero stands for a size that could not be determined.
        return 0;
    }
}

} // namespace qm
