// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/http/HttpResponseSink.h"
#include "services/media/HelperPin.h"
#include "services/media/YtDlpProvisioner.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <exception>
#include <memory>
#include <stop_token>

namespace qm::YtDlpProvisioner {

class CancelFlag;

// The download phase of the helper's provisioning: fetches the pinned release
// into a partial file in the application's temporary folder, in 1 MiB blocks
// never past the pinned size, verifies it, stages it beside the helper
// (synced to disk, 0755, verified again), renames it over the helper's place
// in one step and checks that it starts and reports the pinned release.
// Whatever way `run` ends, the partial and staged files are gone afterwards
// and the download row is removed (without waiting for the main thread).
class HelperDownload final : private HttpResponseSink {
public:
    struct Job {
        MediaDownloader::HelperPin pin;
        QString executable;
        QString statusBase; // "helper:" and the preparing text
        std::shared_ptr<CancelFlag> cancelFlag;
        StatusCallback status;
        std::stop_token token; // the caller's
    };

    // `client` and `downloads` (the list that shows the row) outlive the
    // download and the row updates it posts.
    HelperDownload(const HttpClient& client, ModelDownloadCenter& downloads, Job job);
    ~HelperDownload() override;
    HelperDownload(const HelperDownload&) = delete;
    HelperDownload& operator=(const HelperDownload&) = delete;

    // Returns the helper's path. Throws as ensureInstalled describes.
    QString run();

    static constexpr qsizetype blockSize = 1'048'576;
    static constexpr qsizetype cancelCheckInterval = 65'536;

private:
    bool onResponse(const HttpResponse& response) override;
    bool onData(const char* data, qsizetype size) override;

    void fetchIntoPartial();
    void acceptResponse(const HttpResponse& response);
    void append(const char* data, qsizetype size);
    void throwIfCancelRequested() const;
    void flush(bool reportProgress);
    void reportPercent();
    void closePartial();
    void verifyPartial();
    void stage();
    void install();
    QString launchCheck();

    const HttpClient& m_client;
    ModelDownloadCenter& m_downloads;
    Job m_job;
    QString m_partialPath;
    QString m_stagedPath;
    QFile m_partial;
    QByteArray m_buffer;
    qint64 m_written = 0;
    int m_lastPercent = -1;
    std::exception_ptr m_failure;
};

} // namespace qm::YtDlpProvisioner
