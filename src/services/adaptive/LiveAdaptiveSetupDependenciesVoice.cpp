// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/adaptive/LiveAdaptiveSetupDependencies.h"

#include "base/CancellationError.h"
#include "base/Clock.h"
#include "base/MainThread.h"
#include "base/MainThreadWait.h"
#include "base/OneShot.h"
#include "core/Localization.h"
#include "core/settings/AppSettings.h"
#include "models/RegionalInstallFlights.h"
#include "models/RegionalModelCatalog.h"
#include "models/adaptive/SetupError.h"
#include "platform/UserDefaults.h"
#include "speech/server/QwenSpeechPackLookup.h"
#include "speech/server/QwenSpeechRuntime.h"
#include "speech/server/QwenSpeechRuntimeInstaller.h"
#include "speech/server/QwenSpeechSidecarManager.h"
#include "speech/server/SpeechModelPackManifest.h"
#include "speech/server/SpeechTelemetry.h"
#include "speech/voice/SupertonicTTS.h"


namespace qm {

namespace {

// "Downloading the Qwen3-TTS voice… 42%": the received share, truncated, 0
// while the total is unknown.
QString qwenVoiceDownloadNote(const RegionalModelDownloader::DownloadProgress& report)
{
    // Multiplying first keeps the share: 428 of 1000 bytes gives 42800 / 1000 = 42, while dividing
    // first would give 0 until the download was complete. The test of the total also avoids a
    // division by zero.
    const qint64 percent = report.totalBytes > 0 ? report.completedBytes * 100 / report.totalBytes : 0;
    return localizedFromDefaults(QStringLiteral("Downloading the Qwen3-TTS voice…")) +
           QStringLiteral(" %1%").arg(percent);
}

} // namespace

void LiveAdaptiveSetupDependencies::preloadVoice(const QString& voiceID, std::stop_token token)
{
    voice().prepare(voiceID, true, token);
    // A normal return therefore means that the voice was prepared and no stop was requested
    // meanwhile.
    throwIfCancelled(token);
}

void LiveAdaptiveSetupDependencies::preloadQwenVoice(bool largeModel, const NoteSink& notes, std::stop_token token)
{
    const SpeechModelPackManifest::Artifact& artifact = largeModel ? SpeechModelPackManifest::qwen3TTS17BCustomVoice()
                                                                   : SpeechModelPackManifest::qwen3TTS06BCustomVoice();
    // Holds the sink by reference, so it must not be called after this method returns.
    const auto progress = [&notes](const RegionalModelDownloader::DownloadProgress& report) {
        if (notes)
            notes(qwenVoiceDownloadNote(report));
    };
    const QwenSpeechRegionalProvisioningOutcome outcome =
        speechPacks().provisionSpeechPack(artifact, progress, token);
    // Tested before the outcome, so a stopped download is neither reported as pack.notReleased nor
    // followed by work on the speech server.
    throwIfCancelled(token);
    if (outcome.kind == QwenSpeechRegionalProvisioningOutcome::Kind::mirrorsNotReleased)
        throw SetupError(localizedFromDefaults(QStringLiteral("This build cannot download the pack yet.")),
                         QStringLiteral("pack.notReleased"));
    // Comes last because the server is to be brought in line with the pack just provisioned. The
    // server object is asked for only here, so a run that is stopped or refused earlier does not
    // create it.
    speechServer().reconcile(token);
}

bool LiveAdaptiveSetupDependencies::verifyQwenVoiceRuntime()
{
    return runtimeInstaller().writeVerifiedMarker();
}

std::optional<QString> LiveAdaptiveSetupDependencies::installQwenVoiceRuntime(const NoteSink& notes)
{
    QwenSpeechRuntimeInstaller& installer = runtimeInstaller();
    // The installer's status lines are the run's notes while it installs.
    const QMetaObject::Connection relay =
        QObject::connect(&installer, &QwenSpeechRuntimeInstaller::stateChanged, &installer, [&installer, notes] {
            // The installer is also the receiver, so Qt runs this in the installer's thread. The
            // sink is captured by copy and does not depend on the caller's reference. States other
            // than installing produce no note.
            const QwenSpeechRuntimeInstaller::State state = installer.state();
            if (notes && state.kind == QwenSpeechRuntimeInstaller::State::Kind::installing)
                notes(state.text);
        });
    // The relay is connected before this call so that the first status line is not missed, and
    // removed after it so that a later installation does not write into this run's notes.
    installer.ensureInstalled({});
    QObject::disconnect(relay);
    const QwenSpeechRuntimeInstaller::State state = installer.state();
    // A failed installation is returned as its text, not thrown; any other final state gives no
    // value.
    if (state.kind == QwenSpeechRuntimeInstaller::State::Kind::failed)
        return state.text;
    return std::nullopt;
}

QString LiveAdaptiveSetupDependencies::speechRuntimeFolder()
{
    return QwenSpeechRuntime::folderOf(QwenSpeechRuntime::serverExecutablePath());
}

void LiveAdaptiveSetupDependencies::startQwenSpeechSidecar()
{
    speechServer().reconcile();
}

void LiveAdaptiveSetupDependencies::reapplyQwenVoicePreference()
{
    OneShot<bool> ready;
    // Fetched before anything is posted, so missing settings throw in the calling thread.
    AppSettings* store = &settings();
    // Posted without waiting, because the answer arrives through a callback. The copies of the
    // one-shot held by the lambdas carry it back to the wait below.
    postToMainThread([store, ready]() mutable {
        qm::reapplyQwenVoicePreference(*store, [ready](bool isReady) mutable { ready.resume(isReady); });
    });
    // Blocks until the callback has answered. This must be a worker thread, since the posted task
    // needs the main thread free to run.
    const bool isReady = ready.wait();
    // Waits as well, so the preference has been applied by the time this method returns.
    runOnMainThreadAndWait([store, isReady] { store->preferVerifiedQwenVoice(isReady); });
}

} // namespace qm
