// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/ChannelMetadata.h"
#include "services/media/LinkAcquisitionWays.h"
#include "services/media/VideoFormat.h"

#include <memory>

namespace qm::MediaDownloader {

// The ways every link download of the application takes. The services wiring
// installs the real ones; until then (and in a process that never wires) the
// real ways over the shared HTTP client are made on first use. Thread-safe.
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

// A collection's title and items (see ChannelListing), over the shared HTTP
// client and the public podcast directory. Blocking.
ChannelMetadata listChannel(const QUrl& url, int limit, std::stop_token token);

// Saves the chosen video or sound of a link into the Downloads folder (see
// VideoDownload) and returns the saved file's path. Blocking.
QString downloadVideo(const QUrl& url, const VideoFormat& format, std::stop_token token,
                      const ChildProcessRunner::StartCallback& onStart, const ProgressCallback& progress);

} // namespace qm::MediaDownloader
