// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/process/ChildProcessRunner.h"
#include "services/media/DownloadResult.h"
#include "services/media/TransferProgress.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <stop_token>

namespace qm::MediaDownloader {

// Receives one line of progress text at a time, from any thread.
using ProgressCallback = std::function<void(const QString& line)>;

// The operations a link download is made of. The download routine only
// decides their order; each may block, so all are called from a worker task.
class LinkAcquisitionWays {
public:
    virtual ~LinkAcquisitionWays() = default;

    // A plain HTTP download into a temporary file; returns its path. How far
    // it has come goes to `progress` (which may be empty).
    virtual QString fetchDirect(const QUrl& url, bool checkMediaType, std::optional<qint64> byteCap,
                                std::stop_token token, const TransferProgress& progress) = 0;
    // Whether a server says, from the response head alone, that a link is media.
    virtual bool looksLikeMedia(const QUrl& url, std::stop_token token) = 0;
    // The helper's audio extraction, already prepared for the speech engines.
    virtual DownloadResult extractAudio(const QUrl& url, std::stop_token token,
                                        const ChildProcessRunner::StartCallback& onStart,
                                        const ProgressCallback& progress) = 0;
    // The raw text of the web page behind a link.
    virtual QString fetchPageText(const QUrl& url, std::stop_token token) = 0;
    // The file name the helper would give the link's stream, when it knows one.
    virtual std::optional<QString> streamFileName(const QUrl& url, std::stop_token token) = 0;
};

} // namespace qm::MediaDownloader
