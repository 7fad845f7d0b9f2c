// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/MediaDownloader.h"

#include "base/RequiredCollaborator.h"
#include "platform/http/HttpClient.h"
#include "services/media/ChannelListing.h"
#include "services/media/LinkDownloader.h"
#include "services/media/VideoDownload.h"
#include "services/media/WebLinkAcquisitionWays.h"

#include <mutex>

namespace qm::MediaDownloader {

namespace {

// Holds the process-wide collaborators of media downloads and offers free functions that run each
// kind of download over them. The wiring calls setCollaborators first; later calls read the shared
// slot under its lock, build a short-lived worker object from it and then block in that object
// with the lock released. Link downloads go through a shared set of ways, made on first use unless
// one was set.
constexpr const char* owner = "MediaDownloader";

// The raw pointers are borrowed and never deleted here; null means not installed yet. Only `ways`
// is owned, jointly with the downloads using it.
struct Installed {
    std::mutex lock;
    std::shared_ptr<LinkAcquisitionWays> ways;
    const HttpClient* http = nullptr;
    LocalComputeCoordinator* compute = nullptr;
    UsageTelemetry::FailureBox* failures = nullptr;
    const Clock* clock = nullptr;
};

Installed& installed()
{
    // A function-local static is built on first use, and the language makes that safe when several
    // threads arrive together.
    static Installed slot;
    return slot;
}

// The installed collaborators; callers hold the slot's lock.
const HttpClient& httpClientOf(const Installed& slot)
{
    return requiredCollaborator(slot.http, owner, "HTTP client");
}

LocalComputeCoordinator& computeCoordinatorOf(const Installed& slot)
{
    return requiredCollaborator(slot.compute, owner, "compute coordinator");
}

UsageTelemetry::FailureBox& failureBoxOf(const Installed& slot)
{
    return requiredCollaborator(slot.failures, owner, "failure box");
}

// A channel listing over the installed client and failure slot.
ChannelListing installedChannelListing()
{
    Installed& slot = installed();
    // The lock covers only the building of the listing; holding it through the network work would
    // block every other entry.
    const std::lock_guard guard(slot.lock);
    return ChannelListing(httpClientOf(slot), failureBoxOf(slot));
}

// A video download's environment over the installed compute permit and clock.
VideoDownload::Environment installedVideoEnvironment()
{
    Installed& slot = installed();
    const std::lock_guard guard(slot.lock);
    VideoDownload::Environment environment;
    environment.coordinator = &computeCoordinatorOf(slot);
    environment.clock = &requiredCollaborator(slot.clock, owner, "clock");
    return environment;
}

} // namespace

void setCollaborators(const HttpClient& http, LocalComputeCoordinator& compute, UsageTelemetry::FailureBox& failures,
                      const Clock& clock)
{
    Installed& slot = installed();
    // All four pointers change under one lock, so a reader never sees a mix of old and new. `ways`
    // is left as it is, so ways already made are not rebuilt.
    const std::lock_guard guard(slot.lock);
    slot.http = &http;
    slot.compute = &compute;
    slot.failures = &failures;
    slot.clock = &clock;
}

std::shared_ptr<LinkAcquisitionWays> linkAcquisitionWays()
{
    Installed& slot = installed();
    const std::lock_guard guard(slot.lock);
    // Checking and creating under one lock gives simultaneous first callers the same object. The
    // accessors must not lock the slot themselves, as std::mutex is not recursive. If one throws,
    // `ways` stays empty and the next call tries again.
    if (!slot.ways)
        slot.ways = std::make_shared<WebLinkAcquisitionWays>(httpClientOf(slot), computeCoordinatorOf(slot),
                                                             failureBoxOf(slot));
    return slot.ways;
}

void setLinkAcquisitionWays(std::shared_ptr<LinkAcquisitionWays> ways)
{
    Installed& slot = installed();
    const std::lock_guard guard(slot.lock);
    // A null pointer empties the slot, so the next linkAcquisitionWays() call makes the real ways.
    slot.ways = std::move(ways);
}

DownloadResult download(const QUrl& url, std::stop_token token, const ChildProcessRunner::StartCallback& onStart,
                        const ProgressCallback& progress)
{
    // The call keeps the ways alive even when the wiring replaces them meanwhile.
    const auto ways = linkAcquisitionWays();
    // LinkDownloader gets its default clock and limit here, Clock::system() and 30 minutes, not
    // the installed clock.
    return LinkDownloader(*ways).download(url, token, onStart, progress);
}

DownloadResult downloadAudio(const QUrl& url, std::stop_token token, const ChildProcessRunner::StartCallback& onStart)
{
    // The local shared_ptr must last until the call returns, since LinkDownloader keeps only a
    // reference.
    const auto ways = linkAcquisitionWays();
    return LinkDownloader(*ways).downloadAudio(url, token, onStart);
}

DownloadResult downloadForTranscription(const QUrl& url, std::stop_token token,
                                        const ChildProcessRunner::StartCallback& onStart,
                                        const ProgressCallback& progress)
{
    return download(url, token, onStart, progress);
}

ChannelMetadata listChannel(const QUrl& url, int limit, std::stop_token token)
{
    return installedChannelListing().listChannel(url, limit, token);
}

QString downloadVideo(const QUrl& url, const VideoFormat& format, std::stop_token token,
                      const ChildProcessRunner::StartCallback& onStart, const ProgressCallback& progress)
{
    return VideoDownload(installedVideoEnvironment()).downloadVideo(url, format, token, onStart, progress);
}

} // namespace qm::MediaDownloader
