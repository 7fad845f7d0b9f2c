// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/QwenSpeechPackLookup.h"
#include "speech/SpeechObjects.h"

#include "base/Clock.h"
#include "core/settings/SettingsKeys.h"
#include "models/RegionalModelCatalog.h"
#include "platform/UserDefaults.h"
#include "speech/server/QwenSpeechSidecarError.h"
#include "speech/server/SpeechTelemetry.h"

#include <atomic>
#include <cmath>

namespace qm {

namespace {

using Distribution = RegionalModelDistribution;
using Readiness = RegionalModelCatalog::ReleasedPackReadiness;

// An empty result means that no released pack matches the artifact's repository, revision and
// required paths. provisionSpeechPack turns that into an outcome, while errors thrown by the
// catalog pass through.
std::optional<RegionalModelCatalog::ReleasedPack> releasedPackOf(const RegionalModelCatalog& catalog,
                                                                 const SpeechModelPackManifest::Artifact& artifact)
{
    return catalog.releasedPackIfAny(artifact.repository, artifact.revision, artifact.requiredPaths(), false);
}

// The two instance lookups share this query and differ only in acceptUpstreamOnly:
// installedVerifiedPackDirectory passes false, installedPackDirectories passes true.
Readiness readinessOf(const RegionalModelCatalog& catalog, const SpeechModelPackManifest::Artifact& artifact,
                      bool acceptUpstreamOnly)
{
    return catalog.releasedPackReadiness(artifact.repository, artifact.revision, artifact.requiredPaths(),
                                         acceptUpstreamOnly);
}

// An adoptable pack counts as installed just like a verified one; every other kind counts as
// absent.
bool isInstalled(const Readiness& readiness)
{
    return readiness.kind == Readiness::Kind::verified || readiness.kind == Readiness::Kind::adoptable;
}

// The usage events of one provisioning run.
class ProvisioningEvents {
public:
    // Creating the object records the start event and fixes the start time, so it must be made
    // before the work it measures. A negative download size is reported as 0. The event needs
    // m_model for its tags, which is why it is sent from the body, after the members are
    // initialised.
    ProvisioningEvents(SpeechTelemetry& telemetry, Clock& clock, const SpeechModelPackManifest::Artifact& artifact)
        : m_telemetry(telemetry)
        , m_clock(clock)
        , m_started(clock.now())
        , m_bytes(double(std::max<qint64>(0, artifact.downloadBytes)))
        , m_model(artifact.regionalInstallDirectory.value_or(QString()))
    {
        m_telemetry.record(u"model.download.started"_qs, {{u"bytes"_qs, m_bytes}}, tags());
    }

    // Reports 0 bytes rather than the pack's size, because nothing was going to be fetched.
    void notReleased()
    {
        SpeechTelemetry::Tags failure = tags();
        failure.insert(u"code"_qs, u"pack.notReleased"_qs);
        m_telemetry.record(u"model.download.failed"_qs, {{u"bytes"_qs, 0}, {u"seconds"_qs, seconds()}}, failure);
    }

    void finished(qint64 transferredBytes)
    {
        // Read once, so that the reported duration and the speed derived from it agree.
        const double elapsed = seconds();
        m_telemetry.record(u"model.download.finished"_qs,
                           {{u"bytes"_qs, m_bytes},
                            {u"seconds"_qs, elapsed},
                            {u"bytesPerSecond"_qs, QwenSpeechPackLookup::bytesPerSecond(transferredBytes, elapsed)}},
                           tags());
    }

    // The byte count here is the pack's planned size, not the amount fetched before the failure.
    void failed(std::exception_ptr error)
    {
        SpeechTelemetry::Tags failure = tags();
        failure.insert(u"code"_qs, m_telemetry.failureCode(error));
        m_telemetry.record(u"model.download.failed"_qs, {{u"bytes"_qs, m_bytes}, {u"seconds"_qs, seconds()}}, failure);
    }

private:
    SpeechTelemetry::Tags tags() const { return {{u"model"_qs, m_model}, {u"engine"_qs, u"speechPack"_qs}}; }

    double seconds() const
    {
        return QwenSpeechPackLookup::roundedSeconds(std::chrono::duration<double>(m_clock.now() - m_started).count());
    }

    SpeechTelemetry& m_telemetry;
    Clock& m_clock;
    const Clock::TimePoint m_started;
    const double m_bytes;
    const QString m_model;
};

} // namespace

QwenSpeechPackLookup::QwenSpeechPackLookup(Dependencies dependencies)
    : m_deps(std::move(dependencies))
{
}

QwenSpeechPackLookup& QwenSpeechPackLookup::shared()
{
    return SpeechObjects::process().packLookup();
}

QString QwenSpeechPackLookup::installedVerifiedPackDirectory(const Artifact& artifact) const
{
    const Readiness readiness = readinessOf(m_deps.catalog, artifact, false);
    if (!isInstalled(readiness))
        throw QwenSpeechSidecarError::regionalPackNotInstalled(artifact.repository);
    // Relies on the catalog setting `pack` for both kinds that isInstalled accepts.
    return readiness.pack->directory;
}

bool QwenSpeechPackLookup::installedPackDirectories(const Artifact& artifact) const
{
    // Callers get a plain yes or no, so a catalog error reads the same as a pack that is not
    // there.
    try {
        return isInstalled(readinessOf(m_deps.catalog, artifact, true));
    } catch (...) {
        return false;
    }
}

bool QwenSpeechPackLookup::installedVerifiedPack(const Artifact& artifact, const std::optional<QString>& modelsRoot,
                                                 const std::optional<QString>& manifestFile)
{
    // A manifest given by the caller wins over the built-in one; with neither there is nothing to
    // check against and the answer is false.
    const std::optional<QString> manifest = manifestFile ? manifestFile : RegionalModelCatalog::defaultManifestURL();
    if (!manifest)
        return false;
    return RegionalModelCatalog::installedVerifiedDirectory(artifact.repository, artifact.revision,
                                                            artifact.requiredPaths(), manifest, modelsRoot)
        .has_value();
}

// Asks the catalog for the released pack, lets the installer fetch or adopt it, and brackets the
// run with usage events. The events object comes first, so the measured time includes the catalog
// lookup.
QwenSpeechRegionalProvisioningOutcome
QwenSpeechPackLookup::provisionSpeechPack(const Artifact& artifact, const RegionalInstallFlights::ProgressHandler& progress,
                                          std::stop_token token)
{
    ProvisioningEvents events(m_deps.telemetry, m_deps.clock, artifact);
    // A stored region that gives no preference falls back to automatic choice.
    const auto preference = Distribution::regionPreference(SettingsKeys::modelDownloadRegionRaw.read(m_deps.defaults))
                                .value_or(Distribution::RegionPreference::automatic);
    try {
        // Inside the try block, so a catalog error is also recorded as a failed run.
        const auto released = releasedPackOf(m_deps.catalog, artifact);
        if (!released) {
            events.notReleased();
            return QwenSpeechRegionalProvisioningOutcome::mirrorsNotReleased();
        }
        // What the downloader reported as fetched; an adopted pack reports nothing.
        std::atomic<qint64> transferred = 0;
        const QString directory = m_deps.installer.ensureInstalled(
            released->pack, released->manifest.status, preference, m_deps.localeRegionCode,
            [&transferred, &progress](const RegionalInstallFlights::DownloadProgress& report) {
                // Keeps the highest count seen: reports of 100, 80 and 300 bytes leave 300. The
                // count is kept even when the caller passed no progress handler.
                transferred = std::max<qint64>(transferred, report.completedBytes);
                if (progress)
                    progress(report);
            },
            token);
        // After an adoption the count is still 0, which bytesPerSecond turns into a speed of 0.
        events.finished(transferred);
        return QwenSpeechRegionalProvisioningOutcome::installed(directory);
    } catch (...) {
        // Cancellation arrives here too and is recorded as a failure under the code telemetry
        // gives it. The rethrow hands the caller the same exception.
        events.failed(std::current_exception());
        throw;
    }
}

// For example, 2.25 becomes 22.5, rounds to 23 and gives 2.3.
double QwenSpeechPackLookup::roundedSeconds(double seconds)
{
    return std::round(seconds * 10.0) / 10.0;
}

// The time limit prevents a division by zero and absurd speeds from tiny intervals. A time already
// rounded to 0.0 gives 0, while 1,000,000 bytes in 0.3 s give 3,333,333.
double QwenSpeechPackLookup::bytesPerSecond(qint64 bytes, double seconds)
{
    if (bytes <= 0 || seconds <= 0.05)
        return 0;
    return std::round(double(bytes) / seconds);
}

} // namespace qm
