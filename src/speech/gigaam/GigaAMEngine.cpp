// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/gigaam/GigaAMEngine.h"
#include "speech/SpeechObjects.h"
#include "base/RequiredCollaborator.h"

#include "base/CancellationError.h"
#include "core/AppFolders.h"
#include "core/QuillmarshLog.h"
#include "models/ArtifactIntegrity.h"
#include "models/RegionalInstallFlights.h"
#include "models/RegionalMirrorConfiguration.h"
#include "models/RegionalModelCatalog.h"
#include "platform/http/HttpClient.h"
#include "resources/LocalEngineResourceRegistry.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/LocalWorkerLoadTransaction.h"
#include "resources/UseLease.h"
#include "speech/gigaam/GigaAMError.h"
#include "speech/gigaam/GigaAMInference.h"
#include "speech/gigaam/GigaAMPinnedDownload.h"
#include "speech/internal/LoadOutcome.h"
#include "speech/gigaam/GigaAMVocabulary.h"
#include "speech/gigaam/LogMelFrontEnd.h"
#include "speech/gigaam/CTCChunkJoin.h"
#include "speech/gigaam/internal/GigaAMFailureText.h"
#include "models/RegionalInstallChoice.h"
#include "platform/onnx/OnnxSession.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cmath>
#include <system_error>

namespace qm {

using Distribution = RegionalModelDistribution;

// Loads a speech model and turns samples into timed text, sharing one load among callers that ask
// at once. A transcription first makes sure a model is loaded, then takes its own reference to it,
// a use lease, and runs the samples whole or window by window. Loading finds or downloads the
// files, registers the worker, reads the session and publishes it in m_model. Two mutexes split
// the state: m_executor guards the model, the flight and the verified flag, while m_runLock guards
// the front end and the model run. This file takes them one after the other, not nested, and waits
// for a load with neither held.
struct GigaAMEngine::LoadedModel {
    std::unique_ptr<OnnxSession> session;
    CTCVocabulary vocabulary;
};

namespace {

// A failure while the model files themselves were being read: the only kind
// after which damaged files are worth looking for.
struct ModelFileFailure {
    // Keeps the original exception, so failLoad describes the real cause and not this wrapper.
    std::exception_ptr cause;
};

QString regionalStatus(const QString& displayName, const RegionalModelDownloader::DownloadProgress& report)
{
    // A total below 1 would make the division meaningless, so it shows 0. Rounding down keeps 100
    // for a finished download: 999 of 1000 bytes gives 99.
    const qint64 percent = report.totalBytes < 1
                               ? 0
                               : qint64(std::floor(double(report.completedBytes) / double(report.totalBytes) * 100));
    return u"Downloading "_qs + displayName + u" via "_qs + Distribution::rawValue(report.provider) + u"… "_qs
           + QString::number(percent) + u'%';
}

} // namespace

// m_spec is a reference, so the spec that forMode returns must outlive the engine. The front end
// is created here but prepared by a load or by the first run that needs it.
GigaAMEngine::GigaAMEngine(std::optional<GigaAMMultilingualMode> mode, Dependencies dependencies)
    : m_spec(GigaAMModelSpec::forMode(mode))
    , m_dependencies(std::move(dependencies))
    , m_frontEnd(std::make_unique<LogMelFrontEnd>())
{
    if (m_dependencies.hubOrigin.isEmpty())
        m_dependencies.hubOrigin = RegionalMirrorConfiguration{}.hubOrigin;
}

GigaAMEngine::GigaAMEngine(std::optional<GigaAMMultilingualMode> mode)
    : GigaAMEngine(mode, Dependencies{})
{
}

GigaAMEngine::~GigaAMEngine() = default;

GigaAMEngine& GigaAMEngine::russian()
{
    return SpeechObjects::process().gigaAMRussian();
}

GigaAMEngine& GigaAMEngine::multilingualCompact()
{
    return SpeechObjects::process().gigaAMCompact();
}

GigaAMEngine& GigaAMEngine::multilingualMaximum()
{
    return SpeechObjects::process().gigaAMMaximum();
}

GigaAMEngine& GigaAMEngine::instanceForWorker(const QString& workerID)
{
    if (workerID == GigaAMModelSpec::forMode(GigaAMMultilingualMode::compact220M).workerID)
        return multilingualCompact();
    if (workerID == GigaAMModelSpec::forMode(GigaAMMultilingualMode::maximum600M).workerID)
        return multilingualMaximum();
    return russian();
}

QStringList GigaAMEngine::requiredFileNames() const
{
    QStringList names;
    for (const auto& artifact : artifacts())
        names.append(artifact.localFileName);
    std::sort(names.begin(), names.end());
    return names;
}

QString GigaAMEngine::modelDirectory(bool create) const
{
    const QString folder = QDir(appDataFolder(m_spec.legacyFolderName)).filePath(m_spec.legacyFolderName);
    // mkpath reports just true or false, so the code comes from errno. EACCES stands in for 0,
    // which would read as no error.
    if (create && !QDir().mkpath(folder))
        throw std::system_error(errno ? errno : EACCES, std::generic_category(),
                                "cannot create " + folder.toStdString());
    return folder;
}

SupplyChainManifest::ArtifactSet GigaAMEngine::artifacts() const
{
    return m_dependencies.artifacts ? *m_dependencies.artifacts : m_spec.artifacts(m_dependencies.pins);
}

bool GigaAMEngine::isPinned() const
{
    const auto set = artifacts();
    // An empty artifact set passes all_of, so in that case the repository name alone decides.
    return !m_spec.repository(m_dependencies.pins).isEmpty()
        && std::all_of(set.begin(), set.end(), [](const auto& artifact) { return artifact.isPinned(); });
}

GigaAMEngine::PinnedArtifactRequest GigaAMEngine::pinnedArtifactRequest() const
{
    // Passes false so that merely asking whether a model is installed creates no folder.
    return PinnedArtifactRequest{m_spec.repository(m_dependencies.pins), m_spec.revision,
                                 artifacts(), modelDirectory(false)};
}

LocalWorkerDescriptor GigaAMEngine::workerDescriptor()
{
    const qint64 summed = SupplyChainManifest::totalBytes(artifacts());
    // Clamped before the cast, because a negative sum would turn into a huge unsigned size.
    const auto total = std::uint64_t(std::max<qint64>(summed, 0));
    LocalWorkerDescriptor descriptor;
    descriptor.id = LocalWorkerID(m_spec.workerID);
    descriptor.capability = LocalCapability::speech;
    descriptor.ownership = LocalWorkerOwnership::inProcess;
    // Sizes are estimated from the files: the first figure adds a fifth, the second adds a half.
    // Files of 1000 bytes in total give 1200 and 1500.
    descriptor.footprint = LocalResourceFootprint{total + total / 5, total + total / 2, 0, 0};
    descriptor.retention = LocalWorkerRetention::interactiveWarm;
    // The engine lives as long as the registry that may evict it (the
    // process-wide engines for ever, a test's engine for the test).
    descriptor.unload = [this] { return unload(); };
    return descriptor;
}

bool GigaAMEngine::isLoaded() const
{
    std::lock_guard lock(m_executor);
    return m_model != nullptr;
}

bool GigaAMEngine::hasVerifiedLocalInstallation() const
{
    std::lock_guard lock(m_executor);
    return m_hasVerifiedLocalInstallation;
}

// Returns a shared reference, not a view under the lock. A transcription that holds it keeps the
// session alive even if unload or a failed load drops m_model meanwhile.
std::shared_ptr<const GigaAMEngine::LoadedModel> GigaAMEngine::loadedModel() const
{
    std::lock_guard lock(m_executor);
    return m_model;
}

LocalEngineResourceRegistry& GigaAMEngine::registry() const
{
    return requiredCollaborator(m_dependencies.registry, "GigaAMEngine", "registry");
}

std::optional<GigaAMEngine::Installation> GigaAMEngine::resolve(const PinnedArtifactRequest& request) const
{
    // Without every pin nothing can verify: no lookup, no hashing.
    if (!isPinned())
        return std::nullopt;
    if (m_dependencies.resolve)
        return m_dependencies.resolve(request);
    const RegionalModelCatalog& catalog = requiredCollaborator(m_dependencies.catalog, "GigaAMEngine", "catalog");
    return InstalledModelResolver(InstalledModelResolver::regionalDirectoryProvider(catalog)).resolve(request);
}

// Answers from memory when a model is loaded or an earlier check passed; unload leaves the flag
// set, so the files are not checked again after it. Otherwise the check runs without m_executor,
// since hashing large files there would block every other state query. An error in the check is
// logged and counts as not installed.
bool GigaAMEngine::resolveInstallation()
{
    {
        std::lock_guard lock(m_executor);
        if (m_model || m_hasVerifiedLocalInstallation)
            return true;
    }
    try {
        if (!resolve(pinnedArtifactRequest()))
            return false;
    } catch (...) {
        QuillmarshLog::transcribe.error(u"Installed speech pack verification failed: "_qs
                                        + gigaam::failureDescription(std::current_exception()));
        return false;
    }
    std::lock_guard lock(m_executor);
    m_hasVerifiedLocalInstallation = true;
    return true;
}

GigaAMEngine::PreparedAssetDirectory GigaAMEngine::prepareAssetDirectory(bool allowsDownload, const Progress& progress,
                                                                         std::stop_token token)
{
    using Kind = PreparedAssetDirectory::Kind;
    const PinnedArtifactRequest request = pinnedArtifactRequest();
    if (const auto installation = resolve(request)) {
        // The kind matters after a failed load: failLoad deletes damaged files from a legacy
        // folder but leaves a regional one alone.
        const Kind kind = installation->source == InstalledModelResolver::Source::regional ? Kind::regional
                                                                                            : Kind::legacy;
        return {kind, installation->directory};
    }
    if (!allowsDownload)
        throw GigaAMError::notInstalledLocally();

    const auto preference = regional::regionPreference();
    const auto region = regional::localeRegionCode();
    QSet<QString> requiredPaths;
    for (const auto& artifact : request.artifacts)
        requiredPaths.insert(artifact.remotePath);
    RegionalModelCatalog& catalog = requiredCollaborator(m_dependencies.catalog, "GigaAMEngine", "catalog");
    // A regional pack is looked up by repository, revision and the full set of remote paths. When
    // there is none, the hub download below still needs the catalog to hold a distribution policy
    // for the same revision.
    if (const auto released = catalog.releasedPack(request.repository, request.revision, requiredPaths, false)) {
        RegionalInstallFlights& installer =
            requiredCollaborator(m_dependencies.installer, "GigaAMEngine", "installer");
        const QString directory = installer.ensureInstalled(
            released->pack, released->manifest.status, preference, region,
            [&](const RegionalModelDownloader::DownloadProgress& report) {
                progress(regionalStatus(m_spec.displayName, report));
            },
            token);
        return {Kind::regional, directory};
    }
    if (!catalog.distributionPolicy(request.repository, request.revision))
        throw GigaAMError::disabledByPolicy();

    // The folder is created at this late point, after the policy check, so a refused download
    // leaves no empty folder behind.
    const QString directory = modelDirectory(true);
    const HttpClient& http = requiredCollaborator(m_dependencies.http, "GigaAMEngine", "http");
    GigaAMPinnedDownload download(http,
                                  {m_dependencies.hubOrigin, request.repository, request.revision, m_spec.displayName,
                                   m_spec.tag, m_spec.modelFile, request.artifacts},
                                  m_dependencies.downloadCenter);
    download.run(directory, progress, token);
    return {Kind::legacy, directory};
}

// The first caller starts a flight and later callers join it. The starter returns the flight's
// result as it is. A joiner accepts success, but after a failure it may start a load of its own,
// because the flight ran with the starter's download right and progress callback.
bool GigaAMEngine::ensureLoaded(bool allowsDownload, const Progress& progress)
{
    std::shared_ptr<Flight> flight;
    bool joined = false;
    {
        std::lock_guard lock(m_executor);
        if (m_model)
            return true;
        if (m_loadTask) {
            // A flight without download rights can be joined by any caller, as it involves no
            // download to wait for.
            if (!allowsDownload && m_loadTask->allowsDownload)
                return false;
            flight = m_loadTask;
            joined = true;
        } else {
            // Started and recorded under one lock, so two callers cannot both find m_loadTask
            // empty. The load needs the same lock to publish its model, so it cannot do that
            // before the flight is recorded.
            flight = startFlight(allowsDownload, progress);
            m_loadTask = flight;
        }
    }
    // Waits with m_executor released. The load takes that mutex itself, so holding it here would
    // deadlock.
    const bool loaded = flight->result.get();
    if (!joined) {
        clearFlightIfCurrent(flight->id);
        return loaded;
    }
    if (loaded)
        return true;
    // The finished flight must go before the retry, or the next call could join it again and get
    // the same failure. For example, a caller that may download joins a flight that may not, gets
    // false, clears it and then starts a load that downloads.
    clearFlightIfCurrent(flight->id);
    return allowsDownload ? ensureLoaded(true, progress) : false;
}

std::shared_ptr<GigaAMEngine::Flight> GigaAMEngine::startFlight(bool allowsDownload, const Progress& progress)
{
    auto flight = std::make_shared<Flight>();
    flight->id = QUuid::createUuid();
    flight->allowsDownload = allowsDownload;
    auto outcome = std::make_shared<LoadOutcome<bool>>();
    flight->result = outcome->result();
    // The load runs on the engine's pool, so it never inherits a lease or
    // permit its caller may hold, and unload can stop it through its token.
    m_loads.start([this, allowsDownload, progress, outcome, stop = flight->stop](std::stop_token pool) {
        // Two sources can stop a load: unload through the flight's own stop source, and the pool
        // through its token. The callback passes the pool's request on, so loadModel has a single
        // token to watch. The captured stop source shares its state with the flight's.
        const std::stop_callback forward(pool, [stop]() mutable { stop.request_stop(); });
        outcome->set(loadModel(allowsDownload, progress, stop.get_token()));
    });
    return flight;
}

void GigaAMEngine::clearFlightIfCurrent(const QUuid& id)
{
    std::lock_guard lock(m_executor);
    // Several callers can wait on one flight and each clears it. By the time a slow one gets here
    // a newer flight may be recorded, and the id check keeps that one in place.
    if (m_loadTask && m_loadTask->id == id)
        m_loadTask.reset();
}

// Runs on the pool. The order is files, worker registration, session and vocabulary, front end,
// publication, commit. Failures are sorted into two kinds: those from reading the model files,
// which may lead to a cleanup, and the rest, cancellation included, which leave the files alone.
bool GigaAMEngine::loadModel(bool allowsDownload, const Progress& progress, std::stop_token token)
{
    std::optional<PreparedAssetDirectory> prepared;
    std::shared_ptr<LocalWorkerLoadTransaction> transaction;
    try {
        prepared = prepareAssetDirectory(allowsDownload, progress, token);
        throwIfCancelled(token);
        const LocalWorkerDescriptor descriptor = workerDescriptor();
        transaction = registry().registerWorker(descriptor, false, token);
        // No transaction although this engine holds no model means the two sides disagree about
        // the worker. Marking it unloaded brings them into line for one more try, which may also
        // yield none, hence the null checks further down.
        if (!transaction && !isLoaded()) {
            try {
                registry().coordinator().markUnloaded(descriptor.id);
            } catch (...) {
            }
            transaction = registry().registerWorker(descriptor, false, token);
        }
        progress(u"Loading "_qs + m_spec.displayName + u"…"_qs);
        auto model = std::make_shared<LoadedModel>();
        try {
            model->session = OnnxSession::fromFile(QDir(prepared->directory).filePath(m_spec.modelFile));
            model->vocabulary.tokens = GigaAMVocabulary::loadVocabulary(prepared->directory, m_spec.vocabFile.value_or(QString()));
        } catch (...) {
            // Wrapping marks the failure as one of the model files. A failed download,
            // registration or front end must not reach the cleanup that deletes files.
            throw ModelFileFailure{std::current_exception()};
        }
        model->vocabulary.blankID = m_spec.blankID;
        model->vocabulary.style = m_spec.mode ? CTCVocabulary::Style::characters : CTCVocabulary::Style::wordPieces;
        {
            // The front end outlives each model, so a transcription still using the previous one
            // may be running on it.
            std::lock_guard run(m_runLock);
            m_frontEnd->prepareFrontEnd();
        }
        {
            std::lock_guard lock(m_executor);
            m_hasVerifiedLocalInstallation = true;
            m_model = std::move(model);
        }
        if (transaction)
            transaction->commit(std::nullopt, token);
        // Catches a stop that arrived late. If unload runs just before m_model is set, it finds
        // nothing to drop; its stop request then throws here and failLoad takes the model out
        // again.
        throwIfCancelled(token);
        return true;
    } catch (const ModelFileFailure& failure) {
        if (transaction)
            transaction->abort();
        failLoad(failure.cause, true, prepared, progress);
    } catch (...) {
        if (transaction)
            transaction->abort();
        failLoad(std::current_exception(), false, prepared, progress);
    }
    return false;
}

void GigaAMEngine::failLoad(const std::exception_ptr& failure, bool removeDamagedFiles,
                            const std::optional<PreparedAssetDirectory>& prepared, const Progress& progress)
{
    std::shared_ptr<const LoadedModel> dropped;
    {
        std::lock_guard lock(m_executor);
        // Moved out under the lock but destroyed when the function returns, so freeing a large
        // session does not hold up other callers.
        dropped = std::exchange(m_model, nullptr);
    }
    // Set when the load failed after publishing its model, or when an earlier model was still in
    // place. Otherwise there is nothing to mark as unloaded.
    if (dropped) {
        try {
            registry().coordinator().markUnloaded(LocalWorkerID(m_spec.workerID));
        } catch (...) {
        }
    }
    // Only the Russian legacy folder is ever cleaned, and only of files that
    // fail a fresh check after the model itself could not be read.
    if (removeDamagedFiles && !m_spec.mode && prepared && prepared->kind == PreparedAssetDirectory::Kind::legacy)
        removeFailingLegacyFiles(prepared->directory);
    const QString text = u"GigaAM load failed: "_qs + gigaam::failureDescription(failure);
    progress(text);
    QuillmarshLog::transcribe.error(text);
}

void GigaAMEngine::removeFailingLegacyFiles(const QString& directory) const
{
    for (const auto& artifact : artifacts()) {
        // Without a full pin there is nothing to compare the file with, so it stays.
        if (!artifact.isPinned())
            continue;
        const QString path = QDir(directory).filePath(artifact.localFileName);
        try {
            ArtifactIntegrity::verify(path, artifact.byteCount, artifact.sha256, true);
        } catch (const ArtifactIntegrity::VerificationError&) {
            // A file is removed when verification itself rejects it. Any other error, such as one
            // from reading it, proves no damage and leaves the file where it is.
            QFile::remove(path);
        } catch (...) {
        }
    }
}

// Asks a running load to stop without waiting for it, then takes the model out. Runs that hold
// their own reference finish on it.
bool GigaAMEngine::unload()
{
    std::shared_ptr<const LoadedModel> dropped;
    {
        std::lock_guard lock(m_executor);
        if (m_loadTask)
            m_loadTask->stop.request_stop();
        dropped = std::exchange(m_model, nullptr);
    }
    if (dropped) {
        // Waits for the model run in progress, because clearing the front end in the middle of it
        // would pull its data away. m_executor is already free, so state queries still get answers
        // meanwhile.
        std::lock_guard run(m_runLock);
        m_frontEnd->clear();
    }
    return true;
}

std::optional<CTCTranscript> GigaAMEngine::transcribe(std::span<const float> samples, bool allowsDownload,
                                                      Workload workload, const Progress& progress,
                                                      std::stop_token token)
{
    // The load comes before the use lease, as ensureLoaded must not be called on a thread that
    // holds one.
    if (!ensureLoaded(allowsDownload, progress))
        return std::nullopt;
    const auto model = loadedModel();
    // An unload can slip in between the load and this copy.
    if (!model)
        return std::nullopt;
    // Fewer than 320 samples, 20 ms at 16 kHz, count as a success with no text. As the test
    // follows the load, short input still gives none when the model cannot be loaded.
    if (qsizetype(samples.size()) < minimumSamples)
        return CTCTranscript{};
    std::shared_ptr<UseLease> lease;
    try {
        lease = registry().coordinator().acquireUse(LocalWorkerID(m_spec.workerID), workload, token);
    } catch (...) {
        return std::nullopt;
    }
    try {
        CTCTranscript result = recognize(*model, samples, progress, token);
        // Waits until the lease is given back, so a caller that goes on to load or unload does not
        // meet its own use. The failure path does the same before it reports.
        lease->release().wait();
        return result;
    } catch (...) {
        const QString description = gigaam::failureDescription(std::current_exception());
        lease->release().wait();
        progress(u"GigaAM error: "_qs + description);
        QuillmarshLog::transcribe.error(u"GigaAM transcribe failed: "_qs + description);
        return std::nullopt;
    }
}

CTCTranscript GigaAMEngine::runOnce(const LoadedModel& model, std::span<const float> samples)
{
    std::lock_guard run(m_runLock);
    // An unload may have cleared the front end since the load, or between two windows of one
    // recording, as m_runLock is released after each run.
    if (!m_frontEnd->isPrepared())
        m_frontEnd->prepareFrontEnd();
    return GigaAMInference::runCTC(*model.session, *m_frontEnd, model.vocabulary, samples);
}

// Each window after the first adds one step of new samples, so the 16,000 shared samples are taken
// off before dividing. 384,000 samples give 1 window, 384,001 give 2 and 1,000,000 give 3. Short
// or empty input still gives 1. With several windows the last one is longer than the overlap, so
// it brings new audio.
qsizetype GigaAMEngine::chunkCount(double samples)
{
    return std::max<qsizetype>(
        1, qsizetype(std::ceil(std::max(0.0, samples - double(chunkWindow - chunkStep)) / double(chunkStep))));
}

QString GigaAMEngine::recognizingText() const
{
    return m_spec.displayName + u" recognizing…"_qs;
}

CTCTranscript GigaAMEngine::recognize(const LoadedModel& model, std::span<const float> samples,
                                      const Progress& progress, std::stop_token token)
{
    const QString recognizing = recognizingText();
    progress(recognizing);
    // The Russian model reads up to one window in one run; longer input (a
    // speaker's long turn, a long recording) goes through the windows as a
    // file does, since one run's memory grows with the length of its input.
    if (!m_spec.mode && qsizetype(samples.size()) <= chunkWindow)
        return runOnce(model, samples);
    const qsizetype count = qsizetype(samples.size());
    const qsizetype chunks = chunkCount(double(count));
    CTCChunkJoin joined(overlapWordLimit);
    for (qsizetype i = 0; i < chunks; ++i) {
        // Cancellation is checked between windows; a window that has started runs to its end.
        throwIfCancelled(token);
        const qsizetype start = i * chunkStep;
        // The last window is cut at the end of the input. For 1,000,000 samples the windows are 0
        // to 384,000, 368,000 to 752,000 and 736,000 to 1,000,000, each sharing one second with
        // the one before.
        const qsizetype end = std::min(start + chunkWindow, count);
        progress(recognizing + u' ' + QString::number(i + 1) + u'/' + QString::number(chunks));
        joined.add(runOnce(model, samples.subspan(std::size_t(start), std::size_t(end - start))), start);
    }
    return joined.result();
}

} // namespace qm
