// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/process/ChildProcessHandle.h"
#include "services/media/DownloadError.h"
#include "services/media/VideoDownloadController.h"
#include "support/EventLoop.h"
#include "support/TemporaryHome.h"
#include "support/services/SleepingChild.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <atomic>
#include <functional>
#include <optional>

namespace qm::test {

// The media work of a video download controller, played by a test: the probe
// offers two choices for "Clip"; the download reports one line and saves
// "Clip.mp4" into a Downloads folder of its own (into `saveInto` when set),
// fails when `fail` is set, or, when `hold` is set, runs a helper until it is
// told to stop. The probe and the download both throw what `failWith` throws
// when it is set.
class ScriptedVideoWork {
public:
    ScriptedVideoWork() { QDir().mkpath(downloads); }
    ~ScriptedVideoWork() { QDir(downloads).removeRecursively(); }

    VideoDownloadController::Environment environment(FileManager* files, Clock* clock)
    {
        VideoDownloadController::Environment environment;
        environment.work.probe = [this](const QUrl&, const ChildProcessRunner::StartCallback&) {
            using MediaDownloader::VideoFormat;
            if (failWith)
                failWith();
            return MediaDownloader::AvailableFormats{
                QStringLiteral("Clip"),
                {{-1, QStringLiteral("Best available"), VideoFormat::Kind::video, std::nullopt},
                 {0, QStringLiteral("WAV"), VideoFormat::Kind::audioWAV, {}}}};
        };
        environment.work.download = [this](const QUrl&, const MediaDownloader::VideoFormat&,
                                           const ChildProcessRunner::StartCallback& onStart,
                                           const MediaDownloader::ProgressCallback& progress) {
            progress(QStringLiteral("Downloading the video… 50%"));
            if (fail)
                throw MediaDownloader::DownloadError(QStringLiteral("ffmpeg exited with status 1"));
            if (failWith)
                failWith();
            if (hold)
                runSleepingChildUntilStopped({}, onStart);
            const QString folder = saveInto.isEmpty() ? downloads : saveInto;
            QDir().mkpath(folder);
            QFile file(folder + QStringLiteral("/Clip.mp4"));
            file.open(QIODevice::WriteOnly);
            file.write("video");
            return file.fileName();
        };
        environment.fileManager = files;
        environment.clock = clock;
        environment.downloadsFolder = downloads;
        return environment;
    }
    QString saved() const { return downloads + QStringLiteral("/Clip.mp4"); }

    const QString downloads = TemporaryHome::current().path() + QStringLiteral("/Downloads-")
                              + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString saveInto;
    std::atomic<bool> hold{false};
    std::atomic<bool> fail{false};
    // Set before the work starts, which hands it to the worker.
    std::function<void()> failWith;
};

// Starts a download and waits (serving the main thread) for its outcome.
inline VideoDownloadOutcome downloadAndWait(VideoDownloadController& controller)
{
    std::optional<VideoDownloadOutcome> outcome;
    controller.download(QUrl(QStringLiteral("https://video.example.org/clip")),
                        {-1, QStringLiteral("Best available"), MediaDownloader::VideoFormat::Kind::video, std::nullopt},
                        [&](VideoDownloadOutcome ended) { outcome = ended; });
    EXPECT_TRUE(QM_PUMP_UNTIL(outcome.has_value()));
    return outcome.value_or(VideoDownloadOutcome::busy);
}

} // namespace qm::test
