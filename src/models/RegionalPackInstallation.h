// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/RegionalModelDistribution.h"
#include "models/RegionalModelDownloader.h"

#include <QString>

#include <functional>
#include <optional>
#include <stop_token>

namespace qm {

class HttpClient;
class RegionalMirrorRequests;

// The work of one install flight: turns a pack into a verified tree at its
// install directory. A tree that already verifies is kept (and given its
// receipt when it lacks one) without any request. Otherwise the pack is
// assembled in its staging folder: files already there and verified stay,
// files found elsewhere on this machine are copied in, and the rest are
// downloaded one at a time, trying the pack's sources in their regional order
// until one delivers the exact size and SHA-256. The staged tree is verified
// as a whole, given its receipt and swapped into place.
class RegionalPackInstallation {
public:
    using Pack = RegionalModelDistribution::Pack;
    using ProgressHandler = std::function<void(const RegionalModelDownloader::DownloadProgress&)>;
    // Writes a downloaded piece to the partial file's descriptor, or throws
    // std::system_error; empty: the ordinary write (tests put in a full disk).
    using PartialWriter = std::function<void(int fd, const char* data, qsizetype size)>;

    RegionalPackInstallation(RegionalModelDownloader& downloader, const RegionalMirrorRequests& mirrors,
                             const HttpClient& client, PartialWriter writer = {});

    // Returns the install directory. A disk that fills during a file's
    // download ends the install with DownloadError `outOfSpace` at once (every
    // source needs the same room) and removes that file's partial, so the
    // space is free again. Throws DownloadError, the verifier's and
    // the file system's errors, or CancellationError when `token` is stopped
    // (checked before each file and each source, inside each transfer, after
    // the last file and after the staged tree's receipt). Blocking.
    QString performInstall(const Pack& pack, RegionalModelDistribution::ManifestStatus status,
                           RegionalModelDistribution::RegionPreference regionPreference,
                           const std::optional<QString>& localeRegionCode, const ProgressHandler& progress,
                           std::stop_token token) const;

private:
    struct FileContext;

    std::optional<QString> existingTree(const Pack& pack, const QString& destination) const;
    QString preparePayload(const Pack& pack) const;
    void installFile(const FileContext& context, std::stop_token token) const;
    void fetchThroughSources(const FileContext& context, std::stop_token token) const;
    void finishStagedTree(const Pack& pack, const QString& payload, const QString& destination,
                          std::stop_token token) const;

    RegionalModelDownloader& m_downloader;
    const RegionalMirrorRequests& m_mirrors;
    const HttpClient& m_client;
    PartialWriter m_writer;
};

} // namespace qm
