// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/process/ChildProcessRunner.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <stdexcept>

namespace qm {

// Fetches the comment thread of a web link with the link-download helper, so
// that a link run can keep it beside its transcript. Blocking: call from a
// worker thread.
class CommentsDownloader {
public:
    struct FetchResult {
        QString text;                      // the formatted thread
        qint64 count = 0;                  // comments fetched
        std::optional<qint64> totalOnSite; // what the site says it has, when it says
    };

    // The helper gave no comments; the message is for the user.
    class CommentsError : public std::runtime_error {
    public:
        explicit CommentsError(const QString& message) : std::runtime_error(message.toStdString()) {}
    };

    virtual ~CommentsDownloader() = default;

    // Whether comments are fetched at all in this build; false makes a link run
    // act as if the user had turned comments off.
    virtual bool isAvailable() const = 0;
    // At most `cap` comments of `link`. Every helper child is handed to
    // `processSink` right after it starts, so a stop can end it. Throws
    // CommentsError, another error of the helper, or CancellationError.
    virtual FetchResult fetch(const QUrl& link, const QString& title, qint64 cap,
                              const ChildProcessRunner::StartCallback& processSink) = 0;
};

} // namespace qm
