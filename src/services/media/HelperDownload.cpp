// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/HelperDownload.h"

#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "core/AppFolders.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "library/FileError.h"
#include "models/ArtifactIntegrity.h"
#include "models/ModelDownloadCenter.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpRequest.h"
#include "platform/http/HttpResponse.h"
#include "services/media/CancelFlag.h"
#include "services/media/ProvisionError.h"

#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::YtDlpProvisioner {

namespace {

using namespace std::chrono_literals;

// Downloads the helper through an HTTP client that calls back into this object, then verifies,
// stages, installs and test-starts it in the order set by run(), where a step that throws keeps
// the later ones from running. The callbacks answer the client with a bool, so an error inside
// them is parked in m_failure and rethrown by fetchIntoPartial once the transfer has returned.
// m_partialPath and m_stagedPath tell the destructor what to remove, which is why each is set
// before its file is created.
ProvisionError failure(const char* english)
{
    return ProvisionError(localizedFromDefaults(QString::fromUtf8(english)));
}

// Takes the error as a parameter so that a caller can save errno before another call overwrites
// it, or choose a code such as EIO where Qt reports just a failure.
[[noreturn]] void throwFileError(int error, const QString& path)
{
    throw FileError::fromErrno(error, FileError::Access::write, path);
}

// chmod sets exactly this mode whatever the process's umask is, so the result does not depend on
// how the file was created.
void setExecutableMode(const QString& path)
{
    if (::chmod(QFile::encodeName(path).constData(), 0755) != 0)
        throwFileError(errno, path);
}

// The staged copy reaches the disk before it takes the helper's place, so a
// crash cannot leave a helper whose name points at unwritten blocks.
void syncToDisk(const QString& path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        throwFileError(errno, path);
    const int result = ::fsync(descriptor);
    // Saved before close(), which may set errno itself and hide why fsync failed.
    const int error = errno;
    ::close(descriptor);
    if (result != 0)
        throwFileError(error, path);
}

// Reports a mismatch by throwing. verifyPartial turns that into a message for the user, while
// stage and install let it pass through unchanged.
void verifyAgainst(const MediaDownloader::HelperPin& pin, const QString& path)
{
    ArtifactIntegrity::verifyFile(path, pin.byteCount, pin.sha256);
}

} // namespace

// `job.cancelFlag` must not be null: it is used without a check, whereas `job.status` may be
// empty.
HelperDownload::HelperDownload(const HttpClient& client, ModelDownloadCenter& downloads, Job job)
    : m_client(client)
    , m_downloads(downloads)
    , m_job(std::move(job))
{
}

// The removal posted here may run after this object is gone, so it captures the download list and
// not `this`.
HelperDownload::~HelperDownload()
{
    if (!m_stagedPath.isEmpty())
        QFile::remove(m_stagedPath);
    m_partial.close();
    if (!m_partialPath.isEmpty())
        QFile::remove(m_partialPath);
    // The row leaves the list whatever the outcome; nobody waits for it.
    postToMainThread([&downloads = m_downloads] { removeDownloadItem(downloads); });
}

QString HelperDownload::run()
{
    fetchIntoPartial();
    verifyPartial();
    stage();
    install();
    const QString version = launchCheck();
    QuillmarshLog::transcribe.info(QStringLiteral("yt-dlp provisioned: ") + version);
    if (m_job.status)
        m_job.status(QStringLiteral("helper:") + localizedFromDefaults(QStringLiteral("URL import is ready")));
    return m_job.executable;
}

void HelperDownload::fetchIntoPartial()
{
    HttpRequest request;
    request.url = m_job.pin.address;
    request.stallTimeout = 60s;
    request.totalTimeout = 600s;
    // The transfer stops when either the caller or the download row asks.
    std::stop_source stop;
    // A stop_callback whose token is already stopped runs at once, so a cancellation from before
    // the transfer still reaches `stop`. `stop` is declared first and therefore outlives both
    // callbacks.
    const std::stop_callback byCaller(m_job.token, [&stop] { stop.request_stop(); });
    const std::stop_callback byRow(m_job.cancelFlag->token(), [&stop] { stop.request_stop(); });
    m_buffer.reserve(blockSize);
    try {
        m_client.send(request, *this, stop.get_token());
    } catch (const CancellationError&) {
        // The client sees one merged token and cannot tell who stopped it. This check throws the
        // error that fits the source; the plain rethrow remains for a stop that neither source
        // shows.
        throwIfCancelRequested();
        throw;
    }
    if (m_failure)
        std::rethrow_exception(m_failure);
    // Reached without a stored failure when no response was accepted, as the partial file is
    // opened in acceptResponse.
    if (!m_partial.isOpen())
        throw failure("The URL import helper could not be downloaded. Check the connection and try the link again.");
    // The last piece is written without a progress report.
    flush(false);
    closePartial();
}

bool HelperDownload::onResponse(const HttpResponse& response)
{
    try {
        acceptResponse(response);
        return true;
    } catch (...) {
        m_failure = std::current_exception();
        return false;
    }
}

void HelperDownload::acceptResponse(const HttpResponse& response)
{
    if (response.status < 200 || response.status > 299) {
        QuillmarshLog::transcribe.error(QStringLiteral("yt-dlp download rejected with HTTP ")
                                        + QString::number(response.status));
        throw failure("The URL import helper could not be downloaded. Check the connection and try the link again.");
    }
    // A length of zero or less counts as not stated and passes; flush and verifyPartial then hold
    // the transfer to the pinned size.
    if (response.contentLength > 0 && response.contentLength != m_job.pin.byteCount)
        throw failure(
            "The URL import helper offered by the server is not the size Quillmarsh verified, so it was discarded.");
    m_partialPath = appTemporaryFilePath(QStringLiteral("yt-dlp-"), QStringLiteral(".part"));
    if (m_partialPath.isEmpty())
        throwFileError(ENOENT, appTemporaryFolder());
    m_partial.setFileName(m_partialPath);
    // NewOnly makes the open fail if the name already exists, so no other file's content is
    // overwritten.
    if (!m_partial.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throwFileError(EACCES, m_partialPath);
}

bool HelperDownload::onData(const char* data, qsizetype size)
{
    try {
        append(data, size);
        return true;
    } catch (...) {
        m_failure = std::current_exception();
        return false;
    }
}

void HelperDownload::append(const char* data, qsizetype size)
{
    // With 100,000 bytes buffered, `take` is at most 31,072, which brings the buffer to 131,072,
    // the second boundary. Sixteen such steps fill a block, so the size meets blockSize exactly
    // and does not jump past it.
    while (size > 0) {
        // Up to the next 64 KiB boundary of the buffer, where cancellation is
        // looked at; a block of 1 MiB is a whole number of such steps.
        const qsizetype take = std::min(size, cancelCheckInterval - m_buffer.size() % cancelCheckInterval);
        m_buffer.append(data, take);
        data += take;
        size -= take;
        if (m_buffer.size() % cancelCheckInterval == 0)
            throwIfCancelRequested();
        if (m_buffer.size() >= blockSize)
            flush(true);
    }
}

// The row's flag is looked at first, so when both sides have asked, the row's cancellation is the
// one reported.
void HelperDownload::throwIfCancelRequested() const
{
    if (m_job.cancelFlag->isSet())
        throw ProvisionError::cancelled();
    throwIfCancelled(m_job.token);
}

// For a pinned size of 2,500,000, two full blocks are written with reports of 41% and 83%, and the
// last 402,848 bytes come from the call in fetchIntoPartial. A size that is a whole number of
// blocks leaves that call an empty buffer.
void HelperDownload::flush(bool reportProgress)
{
    if (m_buffer.isEmpty())
        return;
    // Nothing of a block that would cross the pinned size is written.
    if (m_written + m_buffer.size() > m_job.pin.byteCount)
        throw failure("The URL import helper download grew past the size Quillmarsh verified, so it was discarded.");
    if (m_partial.write(m_buffer) != m_buffer.size())
        throwFileError(EIO, m_partialPath);
    m_written += m_buffer.size();
    // resize(0) keeps the reserved megabyte for the next block; clear() would release it.
    m_buffer.resize(0);
    if (reportProgress)
        reportPercent();
}

void HelperDownload::reportPercent()
{
    // No division by zero: flush has just checked that the written bytes, more than none, fit
    // within byteCount.
    const double fraction = double(m_written) / double(m_job.pin.byteCount);
    const int percent = std::min(100, int(fraction * 100.0));
    // Starting from -1, m_lastPercent lets a first report of 0% through; after that, blocks that
    // do not change the whole number stay silent.
    if (percent == m_lastPercent)
        return;
    m_lastPercent = percent;
    if (m_job.status)
        m_job.status(m_job.statusBase + u' ' + QString::number(percent) + u'%');
    // Posted, not awaited: the transfer never stalls on the interface, and the
    // row's removal is posted after it, so it still comes last.
    postToMainThread([&downloads = m_downloads, fraction] {
        downloads.update(QString::fromUtf8(downloadItemId), fraction, {});
    });
}

void HelperDownload::closePartial()
{
    // QFile buffers writes, so a full disk may show up only here. close() returns no result, hence
    // the separate flush.
    if (!m_partial.flush())
        throwFileError(EIO, m_partialPath);
    m_partial.close();
}

// Also catches a transfer that ended early: flush refuses too many bytes, but too few are noticed
// here.
void HelperDownload::verifyPartial()
{
    try {
        verifyAgainst(m_job.pin, m_partialPath);
    } catch (const std::exception& error) {
        QuillmarshLog::transcribe.error(QStringLiteral("yt-dlp integrity verification failed: ")
                                        + QString::fromUtf8(error.what()));
        throw failure("The URL import helper did not arrive complete, so Quillmarsh did not install it. Try the "
                      "link again.");
    }
}

void HelperDownload::stage()
{
    const QString folder = QFileInfo(m_job.executable).path();
    // The staged file sits in the helper's own folder so that install can use a plain rename,
    // which does not work across file systems. The random part keeps two runs from sharing a name.
    m_stagedPath = folder + QStringLiteral("/.yt-dlp-")
                   + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".staged");
    // The temporary folder may lie on another file system: this may copy.
    if (!QFile::rename(m_partialPath, m_stagedPath))
        throwFileError(EIO, m_stagedPath);
    syncToDisk(m_stagedPath);
    setExecutableMode(m_stagedPath);
    // Checked again because the move may have been a copy, and these are the bytes that will be
    // installed.
    verifyAgainst(m_job.pin, m_stagedPath);
}

void HelperDownload::install()
{
    // One rename in the same folder: a damaged helper stays until the new one
    // takes its place, and nothing ever sees half a helper.
    if (::rename(QFile::encodeName(m_stagedPath).constData(), QFile::encodeName(m_job.executable).constData()) != 0)
        throwFileError(errno, m_job.executable);
    // The staged name no longer exists after the rename; an empty path tells the destructor there
    // is nothing to remove.
    m_stagedPath.clear();
    setExecutableMode(m_job.executable);
    verifyAgainst(m_job.pin, m_job.executable);
}

QString HelperDownload::launchCheck()
{
    QString version;
    try {
        version = runHelper(m_job.executable);
    } catch (const std::exception& error) {
        QuillmarshLog::transcribe.error(QStringLiteral("Freshly installed yt-dlp could not be launched: ")
                                        + QString::fromUtf8(error.what()));
        throw failure("The URL import helper was downloaded, but it could not be started, so Quillmarsh did not "
                      "use it. Try the link again.");
    }
    // The digest has already matched, so a difference here points to a pin and a pinnedRelease()
    // that are out of step; change the two together.
    if (version != pinnedRelease()) {
        QuillmarshLog::transcribe.error(QStringLiteral("Downloaded yt-dlp reported ") + version
                                        + QStringLiteral(", expected ") + pinnedRelease());
        throw failure("The downloaded URL import helper reported an unexpected version, so Quillmarsh did not use "
                      "it. Try the link again later.");
    }
    return version;
}

} // namespace qm::YtDlpProvisioner
