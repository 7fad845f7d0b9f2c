// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/process/ChildProcessRunner.h"
#include "services/media/BetaTelemetryHook.h"
#include "services/media/FormatSelection.h"
#include "services/media/ProbeInfo.h"
#include "services/media/VideoFormat.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <stop_token>

namespace qm {

class Clock;
class FileManager;
class LocalComputeCoordinator;

namespace MediaDownloader {

// Saves what the user chose for a web link (the video with its sound, or only
// the sound) as one finished file in the Downloads folder. The helper fetches
// each chosen track into a private ".quillmarsh-<UUID>" work folder inside
// Downloads; joining and converting (under the compute permit) also write
// there; the finished file is then moved into Downloads under the first free
// name, by a move that never replaces anything. Nothing in Downloads is ever
// deleted or overwritten, and the work folder is removed on every way out.
class VideoDownload {
public:
    using ProgressCallback = std::function<void(const QString&)>;

    struct Environment {
        QString downloadsFolder;                           // empty: the user's Downloads folder
        LocalComputeCoordinator* coordinator = nullptr;    // the compute permit; required
        FileManager* fileManager = nullptr;                // null: the desktop's, asked on the main thread
        BetaTelemetryRecorder record;                      // empty: the installed recorder
        const Clock* clock = nullptr;                      // the run's timing; required
    };

    explicit VideoDownload(Environment environment);

    // Returns the saved file's path. Throws DownloadError with the user's
    // sentence ("Cancelled" for a stop that was asked for), CancellationError,
    // the probe's or the launch's error, or std::runtime_error when the final
    // move fails. Blocking: call from a worker task.
    QString downloadVideo(const QUrl& url, const VideoFormat& format, std::stop_token token,
                          const ChildProcessRunner::StartCallback& onStart, const ProgressCallback& progress) const;

    // The helper's thirteen arguments for fetching the selection's tracks.
    static QStringList downloadArguments(const FormatSelection& selection, const QString& workFolder, const QUrl& url);

    // QStandardPaths' Downloads folder, else ~/Downloads.
    static QString userDownloadsFolder();

private:
    class Run;

    Environment m_environment;
};

} // namespace MediaDownloader

} // namespace qm
