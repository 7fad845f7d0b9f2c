// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/WhisperModelPreparation.h"

#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "core/Localization.h"
#include "core/LocalizedDataSize.h"
#include "core/PlaceholderFormat.h"
#include "core/QuillmarshLog.h"
#include "core/settings/SettingsKeys.h"
#include "models/ModelDownloadCenter.h"
#include "models/RegionalInstallFlights.h"
#include "models/adaptive/AdaptiveModelSpec.h"
#include "services/transcription/DownloadFailureMessage.h"
#include "services/transcription/IncompleteSpeechModel.h"
#include "services/transcription/SpeechEngineTimeout.h"
#include "services/transcription/TranscriptionStatus.h"
#include "services/transcription/WhisperModelFiles.h"
#include "services/transcription/WhisperVoiceActivityPack.h"
#include "speech/whisper/WhisperEngineBackend.h"

#include <QDir>
#include <QLocale>

#include <cmath>

namespace qm {

namespace {

using namespace std::chrono_literals;
using Distribution = RegionalModelDistribution;

const auto speechEngine = u"speech"_qs;
constexpr auto tickerPeriod = 5s;

// Seconds rounded to one decimal, halves away from zero.
double roundedTenths(double seconds)
{
    return std::round(seconds * 10) / 10;
}

std::optional<QString> localeRegionCode()
{
    const QLocale::Territory territory = QLocale::system().territory();
    if (territory == QLocale::AnyTerritory)
        return std::nullopt;
    return QLocale::territoryToCode(territory);
}

} // namespace

WhisperModelPreparation::WhisperModelPreparation(WhisperModelHost& host, QString modelName, bool asUserChoice,
                                                 bool allowDownload, std::stop_token token)
    : m_host(host)
    , m_model(std::move(modelName))
    , m_asUserChoice(asUserChoice)
    , m_allowDownload(allowDownload)
    , m_token(std::move(token))
{
}

WhisperModelPreparation::~WhisperModelPreparation()
{
    stopTicker();
}

void WhisperModelPreparation::run()
{
    m_previousModel = m_host.status().state().currentModel;
    const auto pin = m_host.neighbours().pinnedSnapshot(m_model);
    if (!pin)
        return refuse(u"it is not pinned in this build"_qs);
    // A pinned variant still needs an engine that runs here; without one the
    // preparation ends as the refusal does, before any request is made.
    if (!m_host.engineAvailable())
        return refuse(u"the Whisper speech engine is not available on this platform"_qs);
    m_pin = *pin;
    m_required = WhisperModelFiles::requiredWhisperModelFiles(m_model);
    if (m_required.isEmpty())
        return refuse(u"this build has no model file for it"_qs);
    std::optional<RegionalModelCatalog::VerifiedPack> verified;
    try {
        verified = inventory();
    } catch (...) {
        const auto error = std::current_exception();
        m_host.status().change([&](TranscriptionState& s) {
            s.currentModel = m_previousModel;
            s.whisperReady = false;
            s.isLoadingModel = false;
        });
        const CausedFailure failure = DownloadFailureMessage::failureOf(error);
        m_host.setEngineNote(failure.message, failure.cause);
        QuillmarshLog::app.error(u"Speech: pinned snapshot inventory failed: "_qs
                                 + DownloadFailureMessage::localizedDescription(error));
        return;
    }
    if (!verified && !handleMissingPack())
        return;
    begin(!m_needsDownload ? Start::installed : m_interruptedDownload ? Start::resumeDownload : Start::download);
    loadAndPublish(std::move(verified));
}

void WhisperModelPreparation::refuse(const QString& reason)
{
    m_host.status().change([&](TranscriptionState& s) {
        s.currentModel = m_previousModel;
        s.whisperReady = false;
        s.isLoadingModel = false;
    });
    note(u"This speech option is not available in this build. Choose a recommended quality level in Settings."_qs);
    QuillmarshLog::app.error(u"Speech: refused the Whisper variant \""_qs + m_model + u"\": "_qs + reason);
}

std::optional<RegionalModelCatalog::VerifiedPack> WhisperModelPreparation::inventory()
{
    RegionalModelCatalog& catalog = m_host.catalog();
    if (const auto released = catalog.releasedPack(m_pin.repository, m_pin.revision, m_required, true)) {
        const auto readiness = catalog.downloader().existingTreeReadiness(released->pack);
        if (readiness.kind != RegionalModelDownloader::ExistingTreeReadiness::Kind::notInstalled)
            return RegionalModelCatalog::VerifiedPack{readiness.directory, released->pack.files};
    }
    const auto again = catalog.releasedPack(m_pin.repository, m_pin.revision, m_required, true);
    if (!again)
        throw RegionalModelCatalog::CatalogError::snapshotNotReleased(m_pin.repository, m_pin.revision);
    if (const auto directory = catalog.downloader().installedPackDirectory(again->pack, again->manifest.status))
        return RegionalModelCatalog::VerifiedPack{*directory, again->pack.files};
    return std::nullopt;
}

bool WhisperModelPreparation::handleMissingPack()
{
    m_interruptedDownload = m_host.hasPartialDownload(m_model);
    if (!m_allowDownload) {
        m_host.status().change([&](TranscriptionState& s) {
            s.currentModel = m_model;
            s.whisperReady = false;
            s.isLoadingModel = false;
        });
        note(m_interruptedDownload ? u"The speech engine is only partly downloaded — install it again to finish."_qs
                                   : u"Ready to install the recommended speech model."_qs);
        return false;
    }
    if (const auto message = m_host.ensureFreeSpace(m_model)) {
        m_host.status().change([](TranscriptionState& s) {
            s.whisperReady = false;
            s.isLoadingModel = false;
        });
        m_host.setEngineNote(*message);
        recordEvent(u"model.download.failed"_qs, {{u"bytes"_qs, 0}, {u"seconds"_qs, 0}}, {{u"code"_qs, u"disk.low"_qs}});
        recordStatus(u"disk.low"_qs);
        return false;
    }
    m_needsDownload = true;
    return true;
}

void WhisperModelPreparation::begin(Start start)
{
    m_host.status().change([&](TranscriptionState& s) {
        s.isLoadingModel = true;
        s.whisperReady = false;
        s.currentModel = m_model;
    });
    m_expectedBytes = m_host.expectedDownloadBytes(m_model);
    switch (start) {
    case Start::resumeDownload: note(u"Finishing an interrupted speech engine download…"_qs); break;
    case Start::download:
        // The variant's own pinned size, as Models & Quality gives it.
        noteFormat(u"Downloading speech engine (%@, first time only)…"_qs, {localizedDataSize(m_expectedBytes)});
        break;
    case Start::installed: note(u"Preparing speech engine… (first run after reinstall)"_qs); break;
    }
    m_preparationStart = m_host.clock().now();
}

void WhisperModelPreparation::loadAndPublish(std::optional<RegionalModelCatalog::VerifiedPack> verified)
{
    try {
        if (m_needsDownload)
            verified = download();
        const QString folder = WhisperModelFiles::variantFolder(verified->directory, m_model);
        checkModelFolder(folder);
        const WhisperEngineConfiguration engineConfiguration = configuration(folder);
        m_loadStart = m_host.clock().now();
        note(u"Preparing the speech engine for this computer — the first run compiles it, which takes a few minutes. It happens only once."_qs);
        startTicker();
        m_host.loadWhisperEngine(engineConfiguration, m_model, m_token);
        succeed();
    } catch (...) {
        fail(std::current_exception());
    }
}

// The catalog's name of the variant with the size of what it downloads, as
// Models & Quality gives both ("Whisper Small · 190 MB").
QString WhisperModelPreparation::downloadName() const
{
    const std::optional<AdaptiveModelSpec> spec = AdaptiveModelSpec::pinnedSpec(m_model);
    const QString name = spec ? spec->displayName : u"Whisper · "_qs + m_model;
    return m_expectedBytes > 0 ? name + u" · "_qs + localizedDataSize(m_expectedBytes) : name;
}

RegionalModelCatalog::VerifiedPack WhisperModelPreparation::download()
{
    ModelDownloadCenter* center = &m_host.downloadCenter();
    ModelDownloadCenter::Item item{QString::fromLatin1(WhisperModelHost::whisperItemID), downloadName(),
                                   std::nullopt, QString(), WhisperModelHost::modelsFolder(), {}};
    postToMainThread([center, item] {
        center->start(item);
    });
    m_downloadStart = m_host.clock().now();
    recordEvent(u"model.download.started"_qs, {{u"bytes"_qs, double(std::max<qint64>(m_expectedBytes, 0))}},
                {{u"resume"_qs, m_interruptedDownload ? u"yes"_qs : u"no"_qs}});
    const auto released = m_host.catalog().releasedPack(m_pin.repository, m_pin.revision, m_required, true);
    if (!released)
        throw RegionalModelCatalog::CatalogError::snapshotNotReleased(m_pin.repository, m_pin.revision);
    const auto region = Distribution::regionPreference(SettingsKeys::modelDownloadRegionRaw.read())
                            .value_or(Distribution::RegionPreference::automatic);
    const QString directory = m_host.installer().ensureInstalled(released->pack, released->manifest.status, region,
                                                                 localeRegionCode(), m_host.downloadProgressRelay(),
                                                                 m_token);
    installVoiceActivityPack(region);
    postToMainThread([center] { center->removeAll(QString::fromLatin1(WhisperModelHost::whisperItemID)); });
    const double seconds = roundedTenths(secondsSince(*m_downloadStart));
    const double bytes = double(std::max<qint64>(m_expectedBytes, 0));
    const double rate = bytes > 0 && seconds > 0.05 ? std::round(bytes / seconds) : 0;
    recordEvent(u"model.download.finished"_qs, {{u"bytes"_qs, bytes}, {u"seconds"_qs, seconds}, {u"bytesPerSecond"_qs, rate}},
                {});
    return {directory, released->pack.files};
}

void WhisperModelPreparation::installVoiceActivityPack(RegionalModelDistribution::RegionPreference region)
{
    try {
        WhisperVoiceActivityPack::install(m_host.catalog(), m_host.installer(), region, localeRegionCode(), m_token);
    } catch (const CancellationError&) {
        throw;
    } catch (...) {
        // Long files then transcribe without skipping their silence.
        QuillmarshLog::app.error(u"Speech: the voice activity model was not installed: "_qs
                                 + DownloadFailureMessage::localizedDescription(std::current_exception()));
    }
}

void WhisperModelPreparation::checkModelFolder(const QString& folder) const
{
    const ModelFolderCheck check = WhisperModelFiles::missingModelFiles(m_model, folder);
    if (check.kind == ModelFolderCheck::Kind::missingFiles)
        throw IncompleteSpeechModel(check.missing);
}

WhisperEngineConfiguration WhisperModelPreparation::configuration(const QString& folder) const
{
    WhisperEngineConfiguration configuration;
    configuration.model = m_model;
    configuration.modelFolder = folder;
    configuration.voiceActivityModel = WhisperVoiceActivityPack::installedFile(m_host.catalog());
    return configuration;
}

void WhisperModelPreparation::startTicker()
{
    m_ticker = std::jthread([this, loadStart = m_loadStart](std::stop_token stop) {
        for (;;) {
            try {
                cancellableSleep(tickerPeriod, stop, m_host.clock());
            } catch (const CancellationError&) {
                return;
            }
            if (!m_host.status().state().isLoadingModel)
                return;
            const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(m_host.clock().now() - loadStart);
            const qint64 seconds = elapsed.count();
            noteFormat(u"Preparing the speech engine for this computer… %d:%@ (first run only)"_qs,
                       {QString::number(seconds / 60), QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'))});
        }
    });
}

void WhisperModelPreparation::stopTicker()
{
    if (m_ticker.joinable()) {
        m_ticker.request_stop();
        m_ticker.join();
    }
}

void WhisperModelPreparation::succeed()
{
    recordEvent(u"model.prepare.finished"_qs, {{u"seconds"_qs, roundedTenths(secondsSince(m_loadStart))}},
                {{u"firstRun"_qs, m_needsDownload ? u"yes"_qs : u"no"_qs}});
    m_host.status().change([](TranscriptionState& s) { s.whisperReady = true; });
    m_host.neighbours().recordEngineStatus(speechEngine, u"ready"_qs, std::nullopt);
    m_host.storeModelChoice(m_model, m_asUserChoice);
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(m_host.clock().now() - m_preparationStart);
    noteFormat(u"Engine ready · prepared in %@ s"_qs, {QString::number(whole.count())});
    stopTicker();
    m_host.status().change([](TranscriptionState& s) { s.isLoadingModel = false; });
}

void WhisperModelPreparation::fail(const std::exception_ptr& error)
{
    stopTicker();
    ModelDownloadCenter* center = &m_host.downloadCenter();
    postToMainThread([center] { center->removeAll(QString::fromLatin1(WhisperModelHost::whisperItemID)); });
    const double bytes = double(std::max<qint64>(m_expectedBytes, 0));
    try {
        std::rethrow_exception(error);
    } catch (const SpeechEngineTimeout&) {
        recordStatus(QString::fromLatin1(SpeechEngineTimeout::failureCode));
        m_host.status().change([&](TranscriptionState& s) {
            s.currentModel = m_previousModel;
            s.lastJobFailed = true;
        });
        note(u"The speech engine did not finish loading. Check the connection and try again — the downloaded model is kept."_qs);
    } catch (const IncompleteSpeechModel& incomplete) {
        const double seconds = roundedTenths(secondsSince(m_downloadStart.value_or(m_preparationStart)));
        const QString code = QString::fromLatin1(IncompleteSpeechModel::failureCode);
        recordEvent(u"model.download.failed"_qs, {{u"bytes"_qs, bytes}, {u"seconds"_qs, seconds}}, {{u"code"_qs, code}});
        recordStatus(code);
        m_host.status().change([&](TranscriptionState& s) {
            s.currentModel = m_previousModel;
            s.lastJobFailed = true;
        });
        QuillmarshLog::app.error(u"Speech: download ended incomplete — missing "_qs + incomplete.missing().join(u", "_qs));
        note(u"The speech engine download did not finish — start it again to continue where it stopped."_qs);
    } catch (...) {
        const QString code = m_host.neighbours().failureCode(error);
        if (m_downloadStart) {
            recordEvent(u"model.download.failed"_qs,
                        {{u"bytes"_qs, bytes}, {u"seconds"_qs, roundedTenths(secondsSince(*m_downloadStart))}},
                        {{u"code"_qs, code}});
        }
        recordStatus(code);
        m_host.status().change([&](TranscriptionState& s) { s.currentModel = m_previousModel; });
        const CausedFailure failure = DownloadFailureMessage::failureOf(error);
        m_host.setEngineNote(failure.message, failure.cause);
    }
    endLoading();
}

void WhisperModelPreparation::endLoading()
{
    m_host.status().change([](TranscriptionState& s) {
        s.isLoadingModel = false;
        s.whisperReady = false;
    });
}

void WhisperModelPreparation::note(const QString& english)
{
    m_host.setEngineNote(localizedFromDefaults(english));
}

void WhisperModelPreparation::noteFormat(const QString& englishFormat, const QStringList& arguments)
{
    m_host.setEngineNote(formatPlaceholders(localizedFromDefaults(englishFormat), arguments));
}

void WhisperModelPreparation::recordEvent(const QString& name, QMap<QString, double> numbers,
                                          QMap<QString, QString> tags)
{
    tags.insert(u"model"_qs, m_model);
    tags.insert(u"engine"_qs, speechEngine);
    m_host.neighbours().recordEvent(name, numbers, tags);
}

void WhisperModelPreparation::recordStatus(const QString& code)
{
    m_host.neighbours().recordEngineStatus(speechEngine, u"failed:"_qs + code, code);
}

double WhisperModelPreparation::secondsSince(Clock::TimePoint start) const
{
    return std::chrono::duration<double>(m_host.clock().now() - start).count();
}

} // namespace qm
