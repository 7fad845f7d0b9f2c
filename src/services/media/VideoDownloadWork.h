// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/process/ChildProcessRunner.h"
#include "services/media/LinkProbe.h"
#include "services/media/MediaDownloader.h"

#include <functional>

namespace qm {

// The media acquisition calls the video download controller makes, on a
// worker; by default the real ones (tests put their own in).
struct VideoDownloadWork {
    std::function<MediaDownloader::AvailableFormats(const QUrl&, const ChildProcessRunner::StartCallback&)> probe
        = [](const QUrl& url, const ChildProcessRunner::StartCallback& onStart) {
              return MediaDownloader::availableFormats(url, onStart, {});
          };
    std::function<QString(const QUrl&, const MediaDownloader::VideoFormat&, const ChildProcessRunner::StartCallback&,
                          const MediaDownloader::ProgressCallback&)>
        download = [](const QUrl& url, const MediaDownloader::VideoFormat& format,
                      const ChildProcessRunner::StartCallback& onStart,
                      const MediaDownloader::ProgressCallback& progress) {
            return MediaDownloader::downloadVideo(url, format, {}, onStart, progress);
        };
};

} // namespace qm
