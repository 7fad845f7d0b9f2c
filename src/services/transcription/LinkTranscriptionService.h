// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/VideoMetadata.h"
#include "services/transcription/TranscriptionJob.h"

#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace qm {

class CommentsDownloader;
class LockedInt;
class NotificationCenter;
class ProductHealthControl;
class TranscriptionJobs;
class TranscriptionStatus;

// The link entry: the media behind a web link is downloaded into a private
// folder of the run, handed to the file step, its comment thread optionally
// kept beside the readable transcripts, and the download removed at the end.
// Each run is a job of its own, stopped by the caller's token or its cancel.
// It works with the transcription's status and jobs, which outlive it.
class LinkTranscriptionService {
public:
    using JobHandle = std::shared_ptr<const TranscriptionJob>;
    // Where a run's download is transcribed: the media file, the title, the
    // download's description, whether to publish the saved item's id, and the
    // run's stop. Answers whether a transcript was saved.
    using FileStep = std::function<bool(const QString& mediaPath, const QString& title,
                                        const std::optional<VideoMetadata>& metadata, bool publishSavedID,
                                        std::stop_token token)>;

    struct Parts {
        TranscriptionStatus& status;
        TranscriptionJobs& jobs;
    };
    struct Options {
        // Where the download is transcribed; required.
        FileStep fileStep;
        // Fetches a link's comment thread; none: no comments are fetched.
        std::shared_ptr<CommentsDownloader> comments;
        // Hears of finished and failed runs; none: nobody does.
        std::shared_ptr<ProductHealthControl> productHealth;
        // Where failure banners go; none: the desktop's centre.
        NotificationCenter* notifications = nullptr;
    };

    LinkTranscriptionService(Parts parts, Options options);

    // Transcribes the media behind a web link as a run of its own and tells
    // whether it succeeded. Blocking.
    bool transcribeLink(const QString& link, bool publishSavedID, std::stop_token token = {});

    // The progress note one line of a link download's output (a stage note or
    // a helper line) gives: the helper installation's preparing line as it is;
    // a line with a percentage becomes "Downloading audio… <whole percent>%",
    // and none when the whole percent is the one `lastPercent` holds; any
    // other non-empty line as it is. Any thread.
    static std::optional<QString> downloadProgressNote(const QString& line, LockedInt& lastPercent);

private:
    bool runLinkTranscription(const QString& link, bool publishSavedID, std::stop_token token);
    void failLinkDownload(const QUrl& url, const std::exception_ptr& error, bool cancelled);
    void reportLinkOutcome(bool succeeded, bool cancelled);
    void endLinkJob(const JobHandle& job);
    CommentsDownloader& commentsDownloader() const;
    std::shared_ptr<ProductHealthControl> productHealth() const;
    NotificationCenter& notificationCenter() const;

    Parts m_parts;
    Options m_options;
};

} // namespace qm
