// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/RegionalMirrorConfiguration.h"
#include "models/RegionalModelDistribution.h"
#include "platform/http/HttpRequest.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <stop_token>

namespace qm {

class HttpClient;

// Builds the request for one pack file from one kind of source, and decides
// where a download from that source may be redirected. Every address is HTTPS
// without credentials; a download may go only to its source's own hosts, and
// an object-storage download never goes anywhere else.
class RegionalMirrorRequests {
public:
    using Provider = RegionalModelDistribution::Provider;
    using Pack = RegionalModelDistribution::Pack;
    using FileArtifact = RegionalModelDistribution::FileArtifact;
    using GoogleDriveAPIKeyProvider = std::function<std::optional<QString>()>;

    // The settings key of the cloud-drive mirror's API key. The key is release
    // configuration; without it that mirror is skipped.
    static constexpr auto googleDriveAPIKeySetting = "QMGoogleDriveAPIKey";

    static constexpr int fileRequestTimeoutSeconds = 60;
    static constexpr int cloudDiskAPITimeoutSeconds = 30;
    static constexpr qint64 maximumCloudDiskResponseBytes = 65'536;

    RegionalMirrorRequests(RegionalMirrorConfiguration configuration, const HttpClient& client,
                           GoogleDriveAPIKeyProvider googleDriveAPIKey);

    // The GET request for `file` from `provider`. Blocks only for the cloud
    // disk, whose download link is asked of its API first. Throws DownloadError
    // (`noSources` when this source cannot serve the file,
    // `googleDriveAPIKeyMissing`, `invalidResolverResponse`,
    // `untrustedRedirectHost`), HttpError, json::JsonError or CancellationError.
    HttpRequest downloadRequest(Provider provider, const FileArtifact& file, const Pack& pack,
                                std::stop_token token = {}) const;

    // Whether a download from `provider` may follow a redirect to `target`: its
    // address passes the provider's host rule, and a Location that names a
    // scheme names "https" exactly as written.
    bool isAllowedRedirectTarget(const RedirectTarget& target, Provider provider) const;

    // The host rules: https, no user or password, a host in the list.
    bool isCloudDiskAPIHost(const QUrl& url) const;
    bool isCloudDiskDownloadHost(const QUrl& url) const;
    bool isGoogleDriveHost(const QUrl& url) const;
    // Also: no port, or the hub's port.
    bool isUpstreamMirrorHost(const QUrl& url) const;

    const RegionalMirrorConfiguration& configuration() const { return m_configuration; }

    // Reads the cloud-drive key from the user defaults (empty by default).
    static std::optional<QString> googleDriveAPIKeyFromDefaults();

    // A redirect's Location is either relative to the request's own (https)
    // address or names "https" in lower case as written.
    static bool keepsExactHttpsScheme(const RedirectTarget& target);

private:
    HttpRequest objectStorageRequest(const FileArtifact& file, const Pack& pack) const;
    HttpRequest cloudDiskRequest(const FileArtifact& file, const Pack& pack, std::stop_token token) const;
    HttpRequest googleDriveRequest(const FileArtifact& file, const Pack& pack) const;
    HttpRequest upstreamRequest(const FileArtifact& file, const Pack& pack) const;

    RegionalMirrorConfiguration m_configuration;
    const HttpClient& m_client;
    GoogleDriveAPIKeyProvider m_googleDriveAPIKey;
};

} // namespace qm
