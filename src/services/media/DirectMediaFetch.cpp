// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/DirectMediaFetch.h"

#include "base/CancellationError.h"
#include "core/AppFolders.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/TemporaryItemPrefix.h"
#include "platform/http/FileDescriptorSink.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpRequest.h"
#include "platform/http/HttpResponse.h"
#include "platform/http/HttpResponseSink.h"
#include "services/media/DownloadError.h"
#include "services/media/MediaExtensions.h"
#include "services/media/RefusedRedirectError.h"
#include "services/media/WebLink.h"

#include <QFile>
#include <QFileInfo>

namespace qm::MediaDownloader {
namespace {

using namespace std::chrono_literals;

// Fetches a link directly over HTTP, as a media file, as a page's text or as a short probe for
// media. The requests of all three share one browser-like form with a redirect guard, and differ
// in method and stall time. For a file, the body runs through PartialFileSink into a temporary
// file that PartialFile removes unless it gets renamed. The sink can only break off the exchange,
// so fetchDirect tests the response again afterwards, in a fixed order, to pick the error to
// report.
HttpRequest browserRequest(const QUrl& url, const QByteArray& method, std::chrono::milliseconds stallTimeout,
                           const LocalAddressJudge& isLocal)
{
    HttpRequest request;
    request.url = url;
    request.method = method;
    request.headers.set("User-Agent", DirectMediaFetch::userAgent);
    request.stallTimeout = stallTimeout;
    // The link and the judge are captured by value because the guard lives on in the returned
    // request. Targets are compared with the link first asked for, not with the previous hop.
    request.redirectGuard = [url, isLocal](const RedirectTarget& target) {
        return mayFollowRedirect(url, target, isLocal);
    };
    return request;
}

QString contentTypeOf(const HttpResponse& response)
{
    return QString::fromLatin1(response.headers.value("Content-Type").value_or(QByteArray())).toLower();
}

// Expects the lower-case text contentTypeOf gives. The general type "octet-stream" is accepted
// because servers often send media files under it.
bool namesMedia(const QString& contentType)
{
    return contentType.contains(u"audio") || contentType.contains(u"video") || contentType.contains(u"octet-stream");
}

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

// The body's size as the server declared it; none without a usable one.
std::optional<qint64> declaredLength(const HttpResponse& response)
{
    bool isNumber = false;
    // A missing header becomes an empty text, which does not parse, so absent, malformed, zero and
    // negative lengths all end up as no length.
    const qint64 length = response.headers.value("Content-Length").value_or(QByteArray()).trimmed().toLongLong(&isNumber);
    return isNumber && length > 0 ? std::optional<qint64>(length) : std::nullopt;
}

// Writes the body of a download into the partial file; ends the exchange at
// once when the head already decides the failure or the body passes the cap.
// A failed write throws std::system_error with the system's error number (a
// full disk is ENOSPC), which the exchange passes on unchanged.
class PartialFileSink : public HttpResponseSink {
public:
    PartialFileSink(QFile& file, bool checkMediaType, std::optional<qint64> byteCap, const TransferProgress& progress)
        : m_file(file)
        , m_checkMediaType(checkMediaType)
        , m_byteCap(byteCap)
        , m_progress(progress)
    {
    }
    bool onResponse(const HttpResponse& response) override
    {
        m_total = declaredLength(response);
        // A false here stops before the body, so an error page or a web page is not written to the
        // file.
        return isSuccess(response.status) && (!m_checkMediaType || namesMedia(contentTypeOf(response)));
    }
    bool onData(const char* data, qsizetype size) override
    {
        m_received += size;
        // Counted before writing, so the file does not grow past the cap. With a cap of 100 and 90
        // bytes received, a piece of 20 makes 110 and none of it is written; exactly 100 still
        // passes.
        if (m_byteCap && m_received > *m_byteCap) {
            m_overCap = true;
            return false;
        }
        // Writes to the descriptor behind QFile's back, which is why fetchDirect opens the file
        // unbuffered.
        FileDescriptorSink::writeAll(m_file.handle(), data, size);
        if (m_progress)
            m_progress(m_received, m_total);
        return true;
    }
    bool overCap() const { return m_overCap; }

private:
    QFile& m_file;
    bool m_checkMediaType;
    std::optional<qint64> m_byteCap;
    // Held by reference, like the file: both must outlive the sink.
    const TransferProgress& m_progress;
    std::optional<qint64> m_total;
    qint64 m_received = 0;
    bool m_overCap = false;
};

// Keeps only the head of a response and ends the exchange there.
class HeadOnlySink : public HttpResponseSink {
public:
    bool onResponse(const HttpResponse&) override { return false; }
    bool onData(const char*, qsizetype) override { return false; }
};

// Removes the partial download unless it was moved into place.
class PartialFile {
public:
    explicit PartialFile(const QString& path) : file(path) {}
    // Runs on errors too, so a throw anywhere in fetchDirect leaves no partial file behind.
    ~PartialFile()
    {
        file.close();
        if (!moved)
            QFile::remove(file.fileName());
    }
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;
    QFile file;
    bool moved = false;
};

QString temporaryPath(const QString& suffix)
{
    const QString path = appTemporaryFilePath(TemporaryItemPrefix::linkDownload.toString(), suffix);
    if (path.isEmpty())
        throw DownloadError(localizedFromDefaults(QStringLiteral("The temporary folder could not be created.")));
    return path;
}

// Looks at the path only, not the query: "/a/show.mp3" gives ".mp3" and "/stream" gives ".audio".
QString destinationSuffix(const QUrl& url)
{
    const QString extension = QFileInfo(url.path()).suffix();
    return u'.' + (extension.isEmpty() ? QStringLiteral("audio") : extension);
}

} // namespace

const QByteArray DirectMediaFetch::userAgent =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 "
    "Safari/605.1.15";

// An empty judge is replaced by isLocalNetworkLink, so m_isLocal can be called without a check.
// The recorder may stay empty, which fail tests for.
DirectMediaFetch::DirectMediaFetch(const HttpClient& client, FailureRecorder recordFailure,
                                   LocalAddressJudge isLocal)
    : m_client(client)
    , m_recordFailure(std::move(recordFailure))
    , m_isLocal(isLocal ? std::move(isLocal) : LocalAddressJudge(isLocalNetworkLink))
{
}

// Does not return. fetchDirect relies on this, since it goes on after each call as if the test had
// passed. The code is recorded before the throw.
void DirectMediaFetch::fail(const QString& code, const QString& message) const
{
    if (m_recordFailure)
        m_recordFailure(code);
    throw DownloadError(message);
}

// The returned file belongs to the caller; nothing here removes it once it has been renamed.
QString DirectMediaFetch::fetchDirect(const QUrl& url, bool checkMediaType, std::optional<qint64> byteCap,
                                      std::stop_token token, const TransferProgress& progress) const
{
    if (!isWebLink(url))
        throw DownloadError(localizedFromDefaults(QStringLiteral("Only web links (http or https) can be downloaded.")));
    PartialFile partial(temporaryPath(QStringLiteral(".part")));
    if (!partial.file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw DownloadError(localizedFromDefaults(QStringLiteral("The temporary folder could not be created.")));
    PartialFileSink sink(partial.file, checkMediaType, byteCap, progress);
    const HttpResponse response = m_client.send(browserRequest(url, "GET", 60s, m_isLocal), sink, token);
    // Comes before the status test, so a redirect refused as local is reported as that and not as
    // a plain HTTP status.
    RefusedRedirectError::throwIfLocal(response.refusedRedirect, url, m_isLocal);

    // Whole-number division keeps the status class: 404 / 100 is 4, recorded as "http.4xx".
    if (!isSuccess(response.status))
        fail(QStringLiteral("http.%1xx").arg(response.status / 100),
             formatPlaceholders(localizedFromDefaults(QStringLiteral("Server returned HTTP %@ for %@")),
                                {QString::number(response.status), url.fileName()}));
    const QString contentType = contentTypeOf(response);
    if (checkMediaType && !namesMedia(contentType))
        fail(QStringLiteral("url.notMedia"),
             formatPlaceholders(localizedFromDefaults(QStringLiteral("URL returned %@, not a media file.")),
                                {contentType}));
    // The sink sets overCap only when a cap exists, so reading byteCap here is valid. The message
    // shows whole units: 2'147'483'648 bytes gives 2.
    if (sink.overCap())
        fail(QStringLiteral("file.tooLarge"),
             formatPlaceholders(localizedFromDefaults(QStringLiteral("File exceeds the %@ GB download cap.")),
                                {QString::number(*byteCap / 1'073'741'824)}));
    partial.file.close();

    // The final name takes its suffix from the link, while the ".part" name marks a download still
    // under way.
    const QString destination = temporaryPath(destinationSuffix(url));
    if (!QFile::rename(partial.file.fileName(), destination))
        throw DownloadError(partial.file.errorString());
    // Set only after the rename worked; a failed one throws above and the partial file is removed.
    partial.moved = true;
    return destination;
}

// Accepts statuses 200 to 399, wider than the 200 to 299 of a file download, and hands
// maximumPageBytes to the client as the limit for the body.
QString DirectMediaFetch::fetchPageText(const QUrl& url, std::stop_token token) const
{
    if (!isWebLink(url))
        throw DownloadError(localizedFromDefaults(QStringLiteral("Only web links (http or https) can be downloaded.")));
    const HttpResponse response = m_client.fetch(browserRequest(url, "GET", 25s, m_isLocal), maximumPageBytes, token);
    RefusedRedirectError::throwIfLocal(response.refusedRedirect, url, m_isLocal);
    if (response.status < 200 || response.status > 399)
        throw DownloadError(QStringLiteral("Page returned HTTP ") + QString::number(response.status));
    // A page in another encoding, or one cut inside a character, keeps its
    // readable parts: invalid sequences become U+FFFD.
    return QString::fromUtf8(response.body);
}

bool DirectMediaFetch::looksLikeMedia(const QUrl& url, std::stop_token token) const
{
    if (!isWebLink(url))
        return false;
    // HEAD costs least, but some servers refuse it or answer it differently, so a GET follows when
    // HEAD gave no yes. An ordinary error in one attempt counts as no answer.
    for (const QByteArray& method : {QByteArray("HEAD"), QByteArray("GET")}) {
        HttpRequest request = browserRequest(url, method, 15s, m_isLocal);
        // Asks for two bytes only; HeadOnlySink ends the exchange after the head even when the
        // server ignores the range.
        if (method == "GET")
            request.headers.set("Range", "bytes=0-1");
        HeadOnlySink sink;
        try {
            const HttpResponse response = m_client.send(request, sink, token);
            if (isSuccess(response.status) && isMediaResponse(response, url))
                return true;
        } catch (const std::exception&) {
            // After a stop the second request is not sent.
            if (token.stop_requested())
                return false;
        }
    }
    return false;
}

bool DirectMediaFetch::isMediaResponse(const HttpResponse& response, const QUrl& url)
{
    const QString contentType = contentTypeOf(response);
    // Must come before namesMedia: "audio/mpegurl" contains "audio" but is a text playlist, not a
    // media file.
    if (contentType.contains(u"mpegurl"))
        return false;
    if (namesMedia(contentType))
        return true;
    // A definite other type such as "text/html" settles it. No type, "application/" and "binary/"
    // say too little, so the link's extension decides below.
    if (!contentType.isEmpty() && !contentType.startsWith(u"application/") && !contentType.startsWith(u"binary/"))
        return false;
    const QString extension = QFileInfo(url.path()).suffix().toLower();
    return !extension.isEmpty() && mediaExtensions().contains(extension);
}

} // namespace qm::MediaDownloader
