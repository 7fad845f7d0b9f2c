// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/RegionalMirrorRequests.h"

#include "models/RegionalModelDownloader.h"
#include "models/internal/CloudDiskLink.h"
#include "models/internal/RegionalRedirectGuard.h"
#include "platform/UserDefaults.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpError.h"

#include <chrono>

namespace qm {

namespace {

using DownloadError = RegionalModelDownloader::DownloadError;

// QUrl lowercases a scheme while parsing, so an address written with "HTTPS" passes here. Where
// the exact spelling matters, the raw text is tested separately by `keepsExactHttpsScheme` or
// `hasExactHttpsScheme`.
bool isPlainHttps(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && url.userName().isEmpty()
        && url.password().isEmpty() && !url.host().isEmpty();
}

// The host in its ASCII (punycode) form and lower case, so that plain string equality and list
// lookups work: "Bücher.example" becomes "xn--bcher-kva.example". Compare hosts through this
// function on both sides, never raw.
QString asciiHost(const QUrl& url)
{
    return url.host(QUrl::FullyEncoded).toLower();
}

// The last step for every source. The limit is on a stall, not on the whole transfer, so a large
// file may take longer than 60 seconds.
HttpRequest fileRequest(const QUrl& url)
{
    HttpRequest request;
    request.url = url;
    request.stallTimeout = std::chrono::seconds(RegionalMirrorRequests::fileRequestTimeoutSeconds);
    return request;
}

// Accepts exactly 40 characters of 0-9 and a-f. "main" fails on its length, and a full hash with
// upper-case letters fails in the loop, so a branch name like that cannot stand in for a pinned
// revision.
bool isLowerHexRevision(const QString& revision)
{
    if (revision.size() != 40)
        return false;
    for (const QChar c : revision) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

// Leaves only letters, digits and "-._~" as they are. A "+" becomes %2B, "&" becomes %26 and "/"
// becomes %2F, so a value cannot split the query it is placed in.
QByteArray formEncoded(const QString& value)
{
    return QUrl::toPercentEncoding(value);
}

} // namespace

// `client` is kept by reference and must outlive this object; the configuration and the key
// provider are owned.
RegionalMirrorRequests::RegionalMirrorRequests(RegionalMirrorConfiguration configuration, const HttpClient& client,
                                               GoogleDriveAPIKeyProvider googleDriveAPIKey)
    : m_configuration(std::move(configuration))
    , m_client(client)
    , m_googleDriveAPIKey(std::move(googleDriveAPIKey))
{
}

std::optional<QString> RegionalMirrorRequests::googleDriveAPIKeyFromDefaults()
{
    return UserDefaults::standard().string(QString::fromLatin1(googleDriveAPIKeySetting));
}

// Only the cloud disk case uses `token`, because the other three build their request without any
// network call.
HttpRequest RegionalMirrorRequests::downloadRequest(Provider provider, const FileArtifact& file, const Pack& pack,
                                                    std::stop_token token) const
{
    switch (provider) {
    case Provider::objectStorage:
        return objectStorageRequest(file, pack);
    case Provider::yandexDisk:
        return cloudDiskRequest(file, pack, std::move(token));
    case Provider::googleDrive:
        return googleDriveRequest(file, pack);
    case Provider::upstream:
        return upstreamRequest(file, pack);
    }
    // Reached only when `provider` holds a value outside the four enumerators.
    throw DownloadError::noSources(pack.id);
}

// The object under the pack's base address: each piece of the file's mirror
// path percent-encoded, appended to the base path. The result must stay on the
// base's own host, which must be a trusted object-storage host.
HttpRequest RegionalMirrorRequests::objectStorageRequest(const FileArtifact& file, const Pack& pack) const
{
    if (!pack.objectStorageBaseURL || !file.yandexPath)
        throw DownloadError::noSources(pack.id);
    const QUrl base(*pack.objectStorageBaseURL, QUrl::StrictMode);
    if (!base.isValid())
        throw DownloadError::noSources(pack.id);

    QStringList pieces;
    // Empty pieces are dropped and each remaining one is encoded alone: "/a//b c.bin" gives
    // "a/b%20c.bin". The listed characters are legal in a path and stay literal, while "?" and "#"
    // are encoded so that a file name cannot start a query or fragment.
    for (const QString& piece : file.yandexPath->split(u'/', Qt::SkipEmptyParts))
        pieces.append(QString::fromLatin1(QUrl::toPercentEncoding(piece, "!$&'()*+,;=:@")));
    QUrl url = base;
    // Both parts are percent-encoded already. Tolerant mode keeps their escapes, so %20 does not
    // turn into %2520.
    url.setPath(base.path(QUrl::FullyEncoded) + u'/' + pieces.join(u'/'), QUrl::TolerantMode);

    // `url` starts as a copy of the base, so a query or fragment here comes from the base address
    // and rules the source out.
    const bool trusted = isPlainHttps(url) && !url.hasQuery() && !url.hasFragment()
        && m_configuration.objectStorageHosts.contains(asciiHost(url)) && asciiHost(url) == asciiHost(base);
    if (!trusted)
        throw DownloadError::noSources(pack.id);
    return fileRequest(url);
}

// The cloud disk hands out a short-lived direct link for a file of a public
// folder. Its API may redirect only to itself, must answer from its own host
// with a small JSON body, and the link must name one of the disk's hosts.
HttpRequest RegionalMirrorRequests::cloudDiskRequest(const FileArtifact& file, const Pack& pack,
                                                     std::stop_token token) const
{
    if (!pack.yandexPublicKey || !file.yandexPath)
        throw DownloadError::noSources(pack.id);

    QUrl url = m_configuration.cloudDiskAPIOrigin;
    url.setPath(QStringLiteral("/v1/disk/public/resources/download"));
    // Encoded before it is set, with a leading slash added to the path: "a/b.bin" is sent as
    // "path=%2Fa%2Fb.bin".
    url.setQuery(QString::fromLatin1("public_key=" + formEncoded(*pack.yandexPublicKey) + "&path="
                                     + formEncoded(u'/' + *file.yandexPath)),
                 QUrl::TolerantMode);
    HttpRequest request;
    request.url = url;
    request.stallTimeout = std::chrono::seconds(cloudDiskAPITimeoutSeconds);
    request.headers.set("Accept", "application/json");
    // The guard must stay alive through the fetch, as it is asked afterwards whether it stored a
    // failure.
    RegionalRedirectGuard guard(
        [this](const RedirectTarget& target) { return keepsExactHttpsScheme(target) && isCloudDiskAPIHost(target); });
    request.redirectGuard = guard.decider();

    HttpResponse response;
    try {
        response = m_client.fetch(request, maximumCloudDiskResponseBytes, std::move(token));
    } catch (const HttpError&) {
        // A failure stored by the guard is more specific than the transport's error, so it takes
        // precedence.
        if (const auto failure = guard.storedFailure())
            throw *failure;
        throw;
    }
    // Asked again after a fetch that returned normally, so that a stored failure is not reported
    // as an invalid response by the checks below.
    if (const auto failure = guard.storedFailure())
        throw *failure;
    const QString apiHost = asciiHost(m_configuration.cloudDiskAPIOrigin);
    if (response.bodyTruncated || response.status != 200 || asciiHost(response.url) != apiHost)
        throw DownloadError::invalidResolverResponse();

    const CloudDiskLink link = CloudDiskLink::decode(response.body);
    const QUrl href(link.href, QUrl::StrictMode);
    // A missing method fails, while "get" in any letter case passes. The scheme is tested on the
    // link's text, because `href` no longer shows how it was written.
    const bool usable = link.method && link.method->toUpper() == QLatin1String("GET") && link.templated != true
        && RegionalModelDistribution::hasExactHttpsScheme(link.href) && isCloudDiskDownloadHost(href);
    if (!usable)
        throw DownloadError::invalidResolverResponse();
    return fileRequest(href);
}

// The Drive v3 file content. The API key travels in a header, never in the address.
HttpRequest RegionalMirrorRequests::googleDriveRequest(const FileArtifact& file, const Pack& pack) const
{
    // No provider, no value and a value of blanks all end as an empty key. This is tested before
    // the file's Drive entry, so a missing key is the error reported even for a file without one.
    const std::optional<QString> configuredKey = m_googleDriveAPIKey ? m_googleDriveAPIKey() : std::nullopt;
    const QString key = configuredKey.value_or(QString()).trimmed();
    if (key.isEmpty())
        throw DownloadError::googleDriveAPIKeyMissing();
    if (!file.googleDrive)
        throw DownloadError::noSources(pack.id);

    QUrl url = m_configuration.googleDriveAPIOrigin;
    url.setPath(QStringLiteral("/drive/v3/files/") + file.googleDrive->fileID);
    // "alt=media" asks Drive for the file's content instead of its metadata.
    url.setQuery(QStringLiteral("alt=media&supportsAllDrives=true"));
    if (!url.isValid())
        throw DownloadError::noSources(pack.id);
    HttpRequest request = fileRequest(url);
    request.headers.set("X-Goog-Api-Key", key.toUtf8());
    // An absent and an empty resource key are treated alike: no header is sent. For file "abc"
    // with key "k1" the header's value is "abc/k1".
    const QString resourceKey = file.googleDrive->resourceKey.value_or(QString());
    if (!resourceKey.isEmpty())
        request.headers.set("X-Goog-Drive-Resource-Keys", (file.googleDrive->fileID + u'/' + resourceKey).toUtf8());
    return request;
}

// The hub's resolve address of the pinned revision.
HttpRequest RegionalMirrorRequests::upstreamRequest(const FileArtifact& file, const Pack& pack) const
{
    // Here ".." counts only as a whole path piece: "a/../b" is refused, "a..b" is allowed. The
    // repository test below is stricter and refuses ".." anywhere in the name.
    const bool pathOk = !file.relativePath.isEmpty() && !file.relativePath.split(u'/').contains(QStringLiteral(".."));
    const bool usable = pack.allowsUpstreamFallback && isLowerHexRevision(pack.revision) && !pack.repository.isEmpty()
        && !pack.repository.contains(QStringLiteral("..")) && pathOk;
    if (!usable)
        throw DownloadError::noSources(pack.id);

    QString origin = m_configuration.hubOrigin;
    while (origin.startsWith(u'/'))
        origin.remove(0, 1);
    // Trailing slashes go because the address below adds its own separator.
    while (origin.endsWith(u'/'))
        origin.chop(1);
    const QUrl url(origin + u'/' + pack.repository + QStringLiteral("/resolve/") + pack.revision + u'/'
                       + file.relativePath + QStringLiteral("?download=true"),
                   QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        throw DownloadError::noSources(pack.id);
    return fileRequest(url);
}

bool RegionalMirrorRequests::keepsExactHttpsScheme(const RedirectTarget& target)
{
    // A Location without a scheme inherits https, but "//host/x" also counts as relative and names
    // another host. This test therefore never replaces the host rule.
    return QUrl(target.written).isRelative() || RegionalModelDistribution::hasExactHttpsScheme(target.written);
}

bool RegionalMirrorRequests::isAllowedRedirectTarget(const RedirectTarget& target, Provider provider) const
{
    // Looks at the Location as written, whereas the host rules below look at the resolved
    // `target.url`; both must pass.
    if (!keepsExactHttpsScheme(target))
        return false;
    const QUrl& url = target.url;
    switch (provider) {
    case Provider::objectStorage:
        return false;
    case Provider::yandexDisk:
        return isCloudDiskDownloadHost(url);
    case Provider::googleDrive:
        return isGoogleDriveHost(url);
    case Provider::upstream:
        return isUpstreamMirrorHost(url);
    }
    return false;
}

bool RegionalMirrorRequests::isCloudDiskAPIHost(const QUrl& url) const
{
    return isPlainHttps(url) && asciiHost(url) == asciiHost(m_configuration.cloudDiskAPIOrigin);
}

bool RegionalMirrorRequests::isCloudDiskDownloadHost(const QUrl& url) const
{
    return isPlainHttps(url) && m_configuration.cloudDiskDownloadHosts.contains(asciiHost(url));
}

bool RegionalMirrorRequests::isGoogleDriveHost(const QUrl& url) const
{
    return isPlainHttps(url) && m_configuration.googleDriveHosts.contains(asciiHost(url));
}

bool RegionalMirrorRequests::isUpstreamMirrorHost(const QUrl& url) const
{
    // QUrl gives -1 when the address names no port. With the default of 443, no port and ":443"
    // pass, and ":8443" is refused.
    const int port = url.port();
    return isPlainHttps(url) && (port == -1 || port == m_configuration.upstreamPort)
        && m_configuration.upstreamHosts.contains(asciiHost(url));
}

} // namespace qm
