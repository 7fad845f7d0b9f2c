// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/http/HttpRequest.h"

#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <optional>
#include <stop_token>

namespace qm {

class HttpClient;

// One transfer of one pack file into its private partial file. It resumes the
// bytes already there with a byte range, refuses answers that cannot be the
// file (status, content type, range, size), never lets the file grow past the
// manifest's size, follows a redirect only where the validator allows, flushes
// the file to storage, and makes sure the path still names the file it opened.
// The caller verifies the finished file by size and SHA-256.
class RegionalStreamingDownload {
public:
    using RedirectValidator = std::function<bool(const RedirectTarget&)>;
    // Bytes now in the partial file, the resumed part included.
    using Progress = std::function<void(qint64)>;
    // Writes every byte to the descriptor or throws std::system_error; by
    // default FileDescriptorSink::writeAll (tests put in a disk that fills).
    using Writer = std::function<void(int fd, const char* data, qsizetype size)>;

    struct PartialFileIdentity {
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const PartialFileIdentity&) const = default;
    };

    static constexpr int transferTimeoutSeconds = 120;

    RegionalStreamingDownload(QString partialPath, qint64 expectedBytes, QString expectedFileExtension,
                              RedirectValidator redirectValidator, Progress progress, Writer writer = {});
    ~RegionalStreamingDownload();
    RegionalStreamingDownload(const RegionalStreamingDownload&) = delete;
    RegionalStreamingDownload& operator=(const RegionalStreamingDownload&) = delete;

    // Returns once the partial file holds exactly the expected bytes. Throws
    // RegionalModelDownloader::DownloadError (`outOfSpace` when the disk or the
    // quota fills, and the partial is then left for the caller to remove),
    // HttpError for a failed exchange,
    // or CancellationError when `token` is stopped. Blocking; call once.
    void start(const HttpRequest& request, const HttpClient& client, std::stop_token token = {});

private:
    class Sink;
    friend class Sink;

    qint64 measureExistingPartial() const;
    bool acceptRedirect(const RedirectTarget& target);
    bool acceptResponse(int status, const QByteArray& contentType, const QByteArray& contentRange,
                        qint64 declaredLength);
    bool acceptData(const char* data, qsizetype size);
    void openForResumption(qint64 size);
    void openForRestart();
    void validateOpened(std::optional<qint64> expectedSize);
    void flushAndCheckIdentity();
    void closeHandle();
    [[noreturn]] void failLocal(const QString& reason) const;
    [[noreturn]] void failLocalErrno(const char* reason, int error) const;
    std::exception_ptr writeFailure(int error) const;
    void setTerminal(std::exception_ptr error);

    QString m_partialPath;
    qint64 m_expectedBytes;
    QString m_expectedFileExtension;
    RedirectValidator m_redirectValidator;
    Progress m_progress;
    Writer m_writer;

    int m_handle = -1;
    qint64 m_baseOffset = 0;
    qint64 m_written = 0;
    std::exception_ptr m_terminalError;
    std::optional<PartialFileIdentity> m_openedIdentity;
};

} // namespace qm
