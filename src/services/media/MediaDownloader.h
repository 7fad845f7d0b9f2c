// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/ChannelMetadata.h"
#include "services/media/LinkAcquisitionWays.h"
#include "services/media/VideoFormat.h"

#include <memory>

namespace qm {
class Clock;
class HttpClient;
class LocalComputeCoordinator;
} // namespace qm

namespace qm::UsageTelemetry {
class FailureBox;
} // namespace qm::UsageTelemetry

namespace qm::MediaDownloader {

// What the downloads work with, installed by the media wiring and outliving
// every download: the HTTP client of the real link ways and of channel
// listings, the compute permit of media preparation and video downloads, the
// usage telemetry's failure slot that their countable failures go to, and the
// clock that times video downloads. A download that needs one before it is
// installed is a wiring fault (std::logic_error). Thread-safe.
void setCollaborators(const HttpClient& http, LocalComputeCoordinator& compute, UsageTelemetry::FailureBox& failures,
                      const Clock& clock);

// The ways every link download of the application takes: those set here, else
// the real ways over the installed collaborators, made on first use.
// Setting none goes back to the real ways. Thread-safe.
std::shared_ptr<LinkAcquisitionWays> linkAcquisitionWays();
void setLinkAcquisitionWays(std::shared_ptr<LinkAcquisitionWays> ways);

// The three entries of a link download (see LinkDownloader). Blocking: call
// from a worker task.
// For channel batches: stage texts and helper lines go to `progress`.
DownloadResult download(const QUrl& url, std::stop_token token, const ChildProcessRunner::StartCallback& onStart,
                        const ProgressCallback& progress);
// For the tracked-source import: the same steps, reporting nothing.
DownloadResult downloadAudio(const QUrl& url, std::stop_token token,
                             const ChildProcessRunner::StartCallback& onStart);
// For the transcription service, with its progress callback.
DownloadResult downloadForTranscription(const QUrl& url, std::stop_token token,
                                        const ChildProcessRunner::StartCallback& onStart,
                                        const ProgressCallback& progress);

// A collection's title and items (see ChannelListing), over the installed
// HTTP client and the public podcast directory. Blocking.
ChannelMetadata listChannel(const QUrl& url, int limit, std::stop_token token);

// Saves the chosen video or sound of a link into the Downloads folder (see
// VideoDownload), under the installed compute permit, and returns the saved
// file's path. Blocking.
QString downloadVideo(const QUrl& url, const VideoFormat& format, std::stop_token token,
                      const ChildProcessRunner::StartCallback& onStart, const ProgressCallback& progress);

} // namespace qm::MediaDownloader
