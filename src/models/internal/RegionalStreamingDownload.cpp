// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/internal/RegionalStreamingDownload.h"

#include "base/CancellationError.h"
#include "models/RegionalModelDownloader.h"
#include "models/internal/RegionalRedirectGuard.h"
#include "platform/http/FileDescriptorSink.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpError.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

using DownloadError = RegionalModelDownloader::DownloadError;

// Streams one HTTP response into a partial file, continuing after the bytes already there. start
// measures the file and sends the request; the client then calls back through the redirect check,
// acceptResponse, which opens the file, and acceptData, which writes to it. A failed check in
// these callbacks is recorded in m_terminalError and answered with false, and start throws it once
// the exchange is over. The callbacks share the handle and the byte counters, so data can only be
// taken after a response was accepted.
bool isUniqueRegularFile(const struct stat& status)
{
    return S_ISREG(status.st_mode) && status.st_nlink == 1;
}

// EDQUOT means a used-up quota: the disk may have room, but this user can't write more, so it is
// treated like a full disk.
bool meansNoSpace(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

} // namespace

// Hands the response of the exchange to the download's checks.
class RegionalStreamingDownload::Sink final : public HttpResponseSink {
public:
    explicit Sink(RegionalStreamingDownload& download) : m_download(download) {}

    // Missing headers arrive as empty text: an empty content type passes the check, while an empty
    // Content-Range fails a resumed 206.
    bool onResponse(const HttpResponse& response) override
    {
        return m_download.acceptResponse(response.status, response.headers.value("Content-Type").value_or(QByteArray()),
                                         response.headers.value("Content-Range").value_or(QByteArray()),
                                         response.contentLength);
    }

    bool onData(const char* data, qsizetype size) override { return m_download.acceptData(data, size); }

private:
    RegionalStreamingDownload& m_download;
};

// An empty writer is replaced here, so acceptData can call m_writer without a test. An empty
// progress callback is skipped at each use, and an empty redirect validator refuses each redirect.
RegionalStreamingDownload::RegionalStreamingDownload(QString partialPath, qint64 expectedBytes,
                                                     QString expectedFileExtension,
                                                     RedirectValidator redirectValidator, Progress progress,
                                                     Writer writer)
    : m_partialPath(std::move(partialPath))
    , m_expectedBytes(expectedBytes)
    , m_expectedFileExtension(std::move(expectedFileExtension))
    , m_redirectValidator(std::move(redirectValidator))
    , m_progress(std::move(progress))
    , m_writer(writer ? std::move(writer) : Writer(&FileDescriptorSink::writeAll))
{
}

RegionalStreamingDownload::~RegionalStreamingDownload()
{
    // Covers a start that is left by an exception it doesn't catch, which skips its own
    // closeHandle.
    closeHandle();
}

void RegionalStreamingDownload::start(const HttpRequest& request, const HttpClient& client, std::stop_token token)
{
    const qint64 existing = measureExistingPartial();
    m_baseOffset = std::min(existing, m_expectedBytes);
    if (existing >= m_expectedBytes) {
        // A complete (or overlong) partial needs no request; verification decides.
        if (m_progress)
            m_progress(m_expectedBytes);
        return;
    }
    // Comes after the size test, so a partial that is already complete returns normally even when
    // a stop was requested.
    throwIfCancelled(token);

    HttpRequest transfer = request;
    // With the total limit dropped, a large file may take as long as it needs; the stall limit
    // remains.
    transfer.stallTimeout = std::chrono::seconds(transferTimeoutSeconds);
    transfer.totalTimeout.reset();
    // Offsets and sizes here count the bytes of the file itself; a compressed body would not match
    // them.
    transfer.headers.set("Accept-Encoding", "identity");
    // A range set by the caller need not fit the offset just measured.
    transfer.headers.remove("Range");
    if (m_baseOffset >= 1)
        transfer.setRangeFrom(m_baseOffset);
    transfer.redirectGuard = [this](const RedirectTarget& target) { return acceptRedirect(target); };

    std::exception_ptr transportError;
    Sink sink(*this);
    try {
        client.send(transfer, sink, token);
    } catch (const HttpError&) {
        // Held back rather than passed on, because a callback that refuses can itself make the
        // exchange fail; the recorded reason must then win.
        transportError = std::current_exception();
    } catch (const CancellationError&) {
        transportError = std::current_exception();
    }

    // Only an exchange without errors is flushed. A failure here is recorded too, so the handle is
    // still closed before anything is thrown.
    if (!transportError && !m_terminalError && m_handle >= 0) {
        try {
            flushAndCheckIdentity();
        } catch (...) {
            setTerminal(std::current_exception());
        }
    }
    closeHandle();
    if (m_terminalError)
        std::rethrow_exception(m_terminalError);
    if (transportError)
        std::rethrow_exception(transportError);
    // Catches a body that ended early without a transport error, such as 70 bytes written of 100
    // expected.
    if (m_written != m_expectedBytes)
        throw DownloadError::responseSizeMismatch(m_expectedBytes, m_written);
}

// The size of the partial file left by an earlier attempt: 0 when there is
// none. Anything but one regular file with one link is refused.
qint64 RegionalStreamingDownload::measureExistingPartial() const
{
    struct stat status {};
    // lstat reads a link as a link, so the check below refuses it instead of measuring its target.
    if (::lstat(QFile::encodeName(m_partialPath).constData(), &status) != 0) {
        // Only ENOENT means there is nothing to resume; after another error the state of the path
        // is unknown.
        if (errno == ENOENT)
            return 0;
        failLocalErrno("lstat failed", errno);
    }
    // With a second hard link, writing the partial would also change a file under another name.
    if (!isUniqueRegularFile(status) || status.st_size < 0)
        failLocal(QStringLiteral("existing partial is not a unique regular file"));
    return qint64(status.st_size);
}

bool RegionalStreamingDownload::acceptRedirect(const RedirectTarget& target)
{
    if (target.url.isValid() && !target.url.isEmpty() && m_redirectValidator && m_redirectValidator(target))
        return true;
    setTerminal(
        std::make_exception_ptr(DownloadError::untrustedRedirectHost(RegionalRedirectGuard::reportedHost(target.url))));
    return false;
}

bool RegionalStreamingDownload::acceptResponse(int status, const QByteArray& contentType,
                                               const QByteArray& contentRange, qint64 declaredLength)
{
    // A refused redirect may still deliver its own response; the refusal stays the reported error.
    if (m_terminalError)
        return false;
    try {
        if (status != 200 && status != 206)
            throw DownloadError::httpStatus(status);
        // Lower case and a substring test make "Text/HTML; charset=utf-8" match as well.
        const QString type = QString::fromLatin1(contentType).toLower();
        // HTML is refused for any file, JSON only when the expected extension isn't "json",
        // written without a dot.
        if (type.contains(QLatin1String("text/html"))
            || (type.contains(QLatin1String("application/json")) && m_expectedFileExtension != QLatin1String("json")))
            throw DownloadError::unexpectedContentType(type);
        if (m_baseOffset > 0 && status == 206) {
            // With 40 bytes present, "bytes 40-99/100" passes and "bytes 0-99/100" fails. The
            // hyphen keeps an offset of 400 from passing as 40. This is checked before the file is
            // opened.
            const QString prefix = QStringLiteral("bytes %1-").arg(m_baseOffset);
            if (!QString::fromLatin1(contentRange).toLower().startsWith(prefix))
                throw DownloadError::invalidContentRange(QString::fromLatin1(contentRange));
            openForResumption(m_baseOffset);
            m_written = m_baseOffset;
        } else {
            // A fresh start, or a server that ignored the range: begin at byte 0.
            openForRestart();
            // Both counters restart, so a 200 answer to a resume at 40 of 100 bytes must bring all
            // 100.
            m_written = 0;
            m_baseOffset = 0;
        }
        // The declared length covers only what is still to come: 60 when 40 of 100 are kept. Zero
        // or less counts as not stated, and the final count in start decides.
        if (declaredLength > 0 && declaredLength != m_expectedBytes - m_written)
            throw DownloadError::responseSizeMismatch(m_expectedBytes - m_written, declaredLength);
    } catch (...) {
        setTerminal(std::current_exception());
        return false;
    }
    // Reports the starting point before any data, 40 for that resumed file.
    if (m_progress)
        m_progress(m_written);
    return true;
}

bool RegionalStreamingDownload::acceptData(const char* data, qsizetype size)
{
    if (m_terminalError)
        return false;
    // Tested before writing: with 90 of 100 bytes present, a chunk of 20 is refused whole and none
    // of it reaches the file.
    const qint64 total = m_written + size;
    if (total > m_expectedBytes) {
        setTerminal(std::make_exception_ptr(DownloadError::downloadExceededManifest(m_expectedBytes, total)));
        return false;
    }
    try {
        m_writer(m_handle, data, size);
    } catch (const std::system_error& error) {
        setTerminal(writeFailure(error.code().value()));
        return false;
    }
    // Advances only after the writer returned, so a failed chunk is never counted, even if part of
    // it reached the file.
    m_written = total;
    if (m_progress)
        m_progress(total);
    return true;
}

void RegionalStreamingDownload::openForResumption(qint64 size)
{
    // There is no O_CREAT: a partial that vanished since it was measured is an error, not a new
    // empty file. O_NOFOLLOW refuses a link as the last path component.
    m_handle = ::open(QFile::encodeName(m_partialPath).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (m_handle < 0)
        failLocalErrno("secure resume open failed", errno);
    try {
        validateOpened(size);
        // Places the writer after the kept bytes and compares the size once more.
        if (::lseek(m_handle, 0, SEEK_END) != size)
            failLocal(QStringLiteral("partial size changed before resume"));
    } catch (...) {
        closeHandle();
        throw;
    }
}

void RegionalStreamingDownload::openForRestart()
{
    const QByteArray path = QFile::encodeName(m_partialPath);
    // Opened without O_TRUNC, because nothing may be emptied until validateOpened has confirmed
    // which file this is.
    m_handle = ::open(path.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    // O_EXCL makes this fail if something appears at the path after the first open.
    if (m_handle < 0 && errno == ENOENT)
        m_handle = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_handle < 0)
        failLocalErrno("secure restart open failed", errno);
    try {
        // No size is required, since the contents are about to be dropped.
        validateOpened(std::nullopt);
        if (::ftruncate(m_handle, 0) != 0)
            failLocalErrno("secure truncate failed", errno);
        if (::lseek(m_handle, 0, SEEK_SET) != 0)
            failLocalErrno("secure seek failed", errno);
    } catch (...) {
        closeHandle();
        throw;
    }
}

// The open descriptor and the path must be one and the same unique regular
// file, so a link or a swapped file can never receive the download.
void RegionalStreamingDownload::validateOpened(std::optional<qint64> expectedSize)
{
    struct stat opened {};
    if (::fstat(m_handle, &opened) != 0 || !isUniqueRegularFile(opened)
        || (expectedSize && qint64(opened.st_size) != *expectedSize))
        failLocal(QStringLiteral("opened partial is not the expected unique regular file"));
    struct stat named {};
    if (::lstat(QFile::encodeName(m_partialPath).constData(), &named) != 0 || !isUniqueRegularFile(named))
        failLocal(QStringLiteral("partial path changed during secure open"));
    // Inode numbers are unique only within one file system, so the device is compared too.
    if (opened.st_dev != named.st_dev || opened.st_ino != named.st_ino)
        failLocal(QStringLiteral("partial path does not reference the opened descriptor"));
    // The mode given to open applies only to a new file; an existing partial may have wider
    // permissions.
    if (::fchmod(m_handle, 0600) != 0)
        failLocalErrno("could not set private partial permissions", errno);
    // Stored after all checks have passed, for the comparison in flushAndCheckIdentity.
    m_openedIdentity = PartialFileIdentity{quint64(opened.st_dev), quint64(opened.st_ino)};
}

void RegionalStreamingDownload::flushAndCheckIdentity()
{
    // A file system that allocates late reports a full disk here.
    if (::fsync(m_handle) != 0) {
        // Saved at once, since later calls may overwrite errno.
        const int error = errno;
        if (meansNoSpace(error))
            throw DownloadError::outOfSpace(m_partialPath);
        failLocalErrno("could not flush partial to storage", error);
    }
    if (!m_openedIdentity)
        failLocal(QStringLiteral("partial descriptor identity is missing"));
    struct stat opened {};
    struct stat named {};
    // The descriptor and the path must both still match the identity stored at opening. A file
    // renamed over the path or a hard link added during the transfer fails this.
    const bool same = ::fstat(m_handle, &opened) == 0
        && ::lstat(QFile::encodeName(m_partialPath).constData(), &named) == 0 && isUniqueRegularFile(opened)
        && isUniqueRegularFile(named) && quint64(opened.st_dev) == m_openedIdentity->device
        && quint64(opened.st_ino) == m_openedIdentity->inode && quint64(named.st_dev) == m_openedIdentity->device
        && quint64(named.st_ino) == m_openedIdentity->inode;
    if (!same)
        failLocal(QStringLiteral("partial path or descriptor changed during download"));
}

// Can be called repeatedly: after the first call the handle is -1 and nothing is closed twice.
void RegionalStreamingDownload::closeHandle()
{
    if (m_handle >= 0)
        ::close(m_handle);
    m_handle = -1;
    m_openedIdentity.reset();
}

void RegionalStreamingDownload::failLocal(const QString& reason) const
{
    throw DownloadError::unsafeLocalPath(m_partialPath + QStringLiteral(": ") + reason);
}

void RegionalStreamingDownload::failLocalErrno(const char* reason, int error) const
{
    failLocal(QStringLiteral("%1 (errno %2)").arg(QLatin1String(reason)).arg(error));
}

// A full disk is said as such, so the user is told to free space; any other
// failed write means the partial cannot be trusted.
std::exception_ptr RegionalStreamingDownload::writeFailure(int error) const
{
    if (meansNoSpace(error))
        return std::make_exception_ptr(DownloadError::outOfSpace(m_partialPath));
    return std::make_exception_ptr(
        DownloadError::unsafeLocalPath(m_partialPath + QStringLiteral(": write failed (errno %1)").arg(error)));
}

// The first error wins, as later ones are often its consequences, such as a transfer ending
// because a callback returned false.
void RegionalStreamingDownload::setTerminal(std::exception_ptr error)
{
    if (!m_terminalError)
        m_terminalError = std::move(error);
}

} // namespace qm
