// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpeechServerPanelModel.h"

#include "ModelsPaneJobs.h"
#include "PaneWork.h"
#include "SpeechPackDownloader.h"
#include "base/ThreadContract.h"
#include "core/CausedFailure.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/settings/AppSettings.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "services/media/CausedFailureOf.h"
#include "speech/server/MLXAudioClient.h"
#include "ui/InterfaceLanguage.h"

#include <QPointer>

#include <exception>

namespace qm {

namespace {

constexpr auto slot = ModelsPaneJob::speechServer;

// What a download came to, read on the worker that ran it.
struct DownloadOutcome {
    enum class Kind { installed, mirrorsNotReleased, failed };
    Kind kind = Kind::failed;
    CausedFailure failure;
    bool downloaded = false;
};

DownloadOutcome provisionPack(SpeechPackDownloader& downloader, const SpeechModelPackManifest::Artifact& artifact,
                              const SpeechPackDownloader::Progress& progress, std::stop_token token)
{
    DownloadOutcome outcome;
    try {
        const auto provisioned = downloader.provision(artifact, progress, token);
        if (provisioned.kind == QwenSpeechRegionalProvisioningOutcome::Kind::mirrorsNotReleased) {
            outcome.kind = DownloadOutcome::Kind::mirrorsNotReleased;
            return outcome;
        }
        outcome.kind = DownloadOutcome::Kind::installed;
        outcome.downloaded = downloader.isDownloaded(artifact);
    } catch (const std::exception&) {
        // The cause the error carries, or the one its words name, read here
        // where the downloader's failure enters the pane.
        outcome.failure = causedFailureOf(std::current_exception());
    }
    return outcome;
}

} // namespace

SpeechServerPanelModel::SpeechServerPanelModel(AdaptiveModelRole role, const ModelsPaneContext& context, QObject* parent)
    : QObject(parent)
    , m_role(role)
    , m_context(context)
{
    QM_EXPECT_MAIN_THREAD();
    if (AppSettings* settings = m_context.settings) {
        connect(settings, &AppSettings::qwenSpeechPackEnabledChanged, this, &SpeechServerPanelModel::changed);
        connect(settings, &AppSettings::showModelNamesChanged, this, &SpeechServerPanelModel::changed);
        // Another mode means another pack, which may or may not be on disk.
        connect(settings, &AppSettings::qwenASRModeRawChanged, this, &SpeechServerPanelModel::refresh);
        connect(settings, &AppSettings::qwenTTSModeRawChanged, this, &SpeechServerPanelModel::refresh);
    }
    if (ModelsPaneJobs* jobs = m_context.jobs) {
        connect(jobs, &ModelsPaneJobs::jobChanged, this, [this](ModelsPaneJob job) {
            if (job == slot)
                emit changed();
        });
        connect(jobs, &ModelsPaneJobs::refreshTickChanged, this, &SpeechServerPanelModel::refresh);
    }
    if (m_context.adaptive != nullptr)
        connect(m_context.adaptive, &AdaptiveSetupController::phaseChanged, this, &SpeechServerPanelModel::changed);
    InterfaceLanguage::followChanges(this, &SpeechServerPanelModel::changed);
    refresh();
}

const SpeechModelPackManifest::Artifact& SpeechServerPanelModel::packFor(AdaptiveModelRole role, const QString& asrMode,
                                                                         const QString& ttsMode)
{
    if (role == AdaptiveModelRole::textToSpeech)
        return MLXAudioClient::presetVoiceArtifact(ttsMode);
    return MLXAudioClient::recognitionArtifact(asrMode);
}

const SpeechModelPackManifest::Artifact& SpeechServerPanelModel::packFor(AdaptiveModelRole role) const
{
    const AppSettings* settings = m_context.settings;
    return packFor(role, settings != nullptr ? settings->qwenASRModeRaw() : QString(),
                   settings != nullptr ? settings->qwenTTSModeRaw() : QString());
}

int SpeechServerPanelModel::downloadPercent(qint64 completedBytes, qint64 totalBytes)
{
    if (totalBytes < 1)
        return 0;
    return int(completedBytes * 100 / totalBytes);
}

bool SpeechServerPanelModel::showModelNames() const
{
    return m_context.settings != nullptr && m_context.settings->showModelNames();
}

bool SpeechServerPanelModel::isScanning() const
{
    return m_context.adaptive != nullptr && m_context.adaptive->phase() == AdaptiveSetupController::Phase::scanning;
}

QString SpeechServerPanelModel::header() const
{
    QM_EXPECT_MAIN_THREAD();
    return isVoice() ? localized("FINISH LOCAL VOICE SETUP") : localized("FINISH LOCAL SPEECH SETUP");
}

bool SpeechServerPanelModel::showsSwitchOnStep() const
{
    QM_EXPECT_MAIN_THREAD();
    return m_context.settings == nullptr || !m_context.settings->qwenSpeechPackEnabled();
}

QString SpeechServerPanelModel::switchOnTitle() const
{
    QM_EXPECT_MAIN_THREAD();
    return isVoice() ? localized("Studio voice is switched off") : localized("Speech pack is off");
}

QString SpeechServerPanelModel::switchOnDetail() const
{
    QM_EXPECT_MAIN_THREAD();
    if (isVoice())
        return localized("This model only runs while the optional local speech pack is on. Read aloud is using the previous "
                  "voice until you switch it back on.");
    if (showModelNames())
        return localized("This model only runs while the optional local speech pack is on. Transcription is using Whisper "
                  "until you switch it back on.");
    return localized("This option only runs while the optional local speech pack is on. Transcription is using the automatic "
              "stand-in until you switch it back on.");
}

QString SpeechServerPanelModel::modelTitle() const
{
    QM_EXPECT_MAIN_THREAD();
    return isVoice() ? localized("Voice model") : localized("Speech-recognition model");
}

QString SpeechServerPanelModel::modelDetail() const
{
    QM_EXPECT_MAIN_THREAD();
    if (m_downloaded)
        return localized("Downloaded and verified on this computer.");
    return localized("Downloads from the verified snapshot — nothing else is installed.");
}

bool SpeechServerPanelModel::canDownload() const
{
    QM_EXPECT_MAIN_THREAD();
    return m_context.speechPacks != nullptr && m_context.jobs != nullptr && !m_downloaded && !busy() && !isScanning();
}

QString SpeechServerPanelModel::engineTitle() const
{
    QM_EXPECT_MAIN_THREAD();
    return isVoice() ? localized("Studio voice setup") : localized("Local speech setup");
}

bool SpeechServerPanelModel::busy() const
{
    QM_EXPECT_MAIN_THREAD();
    return m_context.jobs != nullptr && m_context.jobs->isBusy(slot);
}

QString SpeechServerPanelModel::note() const
{
    QM_EXPECT_MAIN_THREAD();
    return m_context.jobs != nullptr ? m_context.jobs->note(slot) : QString();
}

QString SpeechServerPanelModel::closingText() const
{
    QM_EXPECT_MAIN_THREAD();
    if (isVoice())
        return localized("Until it is ready, read-aloud keeps using the previous voice — the choice above stays.");
    if (showModelNames())
        return localized("Until it is ready, transcription keeps using Whisper — the choice above stays.");
    return localized("Until it is ready, transcription keeps using the automatic stand-in — the choice above stays.");
}

void SpeechServerPanelModel::enableSpeechPack()
{
    QM_EXPECT_MAIN_THREAD();
    if (m_context.settings == nullptr || busy())
        return;
    m_context.settings->setQwenSpeechPackEnabled(true);
    checkAgain();
}

void SpeechServerPanelModel::useAutomaticChoice()
{
    QM_EXPECT_MAIN_THREAD();
    if (m_context.settings == nullptr || m_context.jobs == nullptr || busy())
        return;
    std::optional<AdaptiveSetupPlanSettings> plan;
    if (m_context.adaptive != nullptr && m_context.adaptive->plan())
        plan = m_context.adaptive->plan()->settings();
    m_context.settings->applyDecision(m_role, plan);
    m_context.jobs->bumpRefreshTick();
    m_context.jobs->finish(m_context.jobs->begin(slot), localized("Switched back to the automatic choice."));
}

void SpeechServerPanelModel::download()
{
    QM_EXPECT_MAIN_THREAD();
    if (!canDownload())
        return;
    SpeechPackDownloader* downloader = m_context.speechPacks;
    const ModelsPaneJobs::Ticket ticket = m_context.jobs->begin(slot);
    // Each report becomes its own main-thread task, judged there against the
    // ticket: a report that arrives after the outcome is dropped.
    auto progress = [guard = QPointer<ModelsPaneJobs>(m_context.jobs),
                     ticket](const RegionalInstallFlights::DownloadProgress& report) {
        const int percent = downloadPercent(report.completedBytes, report.totalBytes);
        postToMainThread([guard, ticket, percent] {
            if (guard)
                guard->report(ticket, formatPlaceholders(localized("Downloading verified regional model… %d%%"),
                                                         {QString::number(percent)}));
        });
    };
    runPaneWork(
        m_context.workPool(), this,
        [downloader, &artifact = packFor(m_role), progress, ticket] {
            return provisionPack(*downloader, artifact, progress, ticket.stop);
        },
        [this, ticket, asked = &packFor(m_role)](DownloadOutcome outcome) {
            QString note;
            switch (outcome.kind) {
            case DownloadOutcome::Kind::installed:
                // The mode may have changed meanwhile: the flag speaks of the chosen pack only.
                if (asked == &packFor(m_role))
                    m_downloaded = outcome.downloaded;
                note = localized("Model downloaded and verified.");
                break;
            case DownloadOutcome::Kind::mirrorsNotReleased: note = localized("This build cannot download the pack yet."); break;
            case DownloadOutcome::Kind::failed:
                note = showModelNames()
                           ? formatPlaceholders(localized("Model download failed: %@"), {outcome.failure.message})
                           : failureTextOr(outcome.failure, u"Setup could not finish. Check your connection and free "
                                                            u"disk space, then try again."_qs);
                break;
            }
            m_context.jobs->finish(ticket, note);
            m_context.jobs->bumpRefreshTick();
        });
}

void SpeechServerPanelModel::checkAgain()
{
    QM_EXPECT_MAIN_THREAD();
    if (m_context.jobs == nullptr || busy())
        return;
    const ModelsPaneJobs::Ticket ticket = m_context.jobs->begin(slot);
    // The statuses are read again; the note then says what stands in the way.
    // With the server missing from this build, that is the server itself
    // once the pack is on.
    m_context.jobs->bumpRefreshTick();
    const bool packOn = m_context.settings != nullptr && m_context.settings->qwenSpeechPackEnabled();
    m_context.jobs->finish(ticket, packOn ? localized("The local speech server is not available on Linux yet.")
                                          : localized("Studio voice is switched off — switch it on in the step above."));
}

void SpeechServerPanelModel::refresh()
{
    QM_EXPECT_MAIN_THREAD();
    SpeechPackDownloader* downloader = m_context.speechPacks;
    if (downloader == nullptr)
        return;
    // Reads may end in any order: only the latest, of the pack still chosen, counts.
    const quint64 generation = ++m_readGeneration;
    const SpeechModelPackManifest::Artifact* asked = &packFor(m_role);
    runPaneWork(
        m_context.workPool(), this, [downloader, asked] { return downloader->isDownloaded(*asked); },
        [this, generation, asked](bool downloaded) {
            if (generation != m_readGeneration || asked != &packFor(m_role) || downloaded == m_downloaded)
                return;
            m_downloaded = downloaded;
            emit changed();
        });
}

} // namespace qm
