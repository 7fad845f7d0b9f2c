// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/transcription/CommentsDownloader.h"

#include <QStringList>

#include <chrono>
#include <functional>
#include <stop_token>

namespace qm {

// Fetches a video's comments with the managed link-download helper, without
// the video: the helper writes its info file "c.info.json" into a fresh
// temporary folder of its own, which is rendered to a document and removed on
// every path. The helper runs in a process group of its own under a time
// limit; a helper still running at the limit is killed with its group.
// Blocking: call from a worker thread; any number of fetches at once.
class HelperCommentsDownloader final : public CommentsDownloader {
public:
    // The verified helper's path, installing it first when needed; throws when
    // there is none. Default: the media downloader's managed helper.
    using HelperLocator = std::function<QString(std::stop_token)>;

    static constexpr std::chrono::milliseconds defaultTimeLimit{std::chrono::minutes(10)};
    // The most of the helper's error output kept (its tail): only its last
    // two lines are ever shown.
    static constexpr qsizetype errorOutputCap = 64 * 1024;
    // The most of the info file read: a long thread stays far below it.
    static constexpr qint64 infoFileCap = 64 * 1024 * 1024;

    explicit HelperCommentsDownloader(HelperLocator locate = {},
                                      std::chrono::milliseconds timeLimit = defaultTimeLimit);

    bool isAvailable() const override { return true; }
    FetchResult fetch(const QUrl& link, const QString& title, qint64 cap,
                      const ChildProcessRunner::StartCallback& processSink) override;
    // Also gives up when `token` stops (CancellationError, the helper ended first).
    FetchResult fetch(const QUrl& link, const QString& title, qint64 cap,
                      const ChildProcessRunner::StartCallback& processSink, std::stop_token token);

    // The helper's arguments: comments only, written as "<outputBase>.info.json",
    // the link last and after "--" so that it is never read as an option.
    static QStringList arguments(const QUrl& link, qint64 cap, const QString& outputBase);
    // The last two non-empty lines of the helper's error output, joined with a space.
    static QString errorTail(const QByteArray& errors);

private:
    HelperLocator m_locate;
    std::chrono::milliseconds m_timeLimit;
};

} // namespace qm
