// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/SupplyChainManifest.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <stop_token>

namespace qm {

class HttpClient;
class ModelDownloadCenter;

// Fetches a CTC model's pinned files from the model hub into the model
// folder, one file at a time, in ascending order of remote path. Files that
// already verify are skipped without a request. Each missing or damaged file
// is streamed through a 1 MiB buffer into a hidden partial file beside its
// destination (private, created exclusively, never through a link), checked,
// moved into place with one rename and checked again. A body that grows past
// the pinned size stops at the next MiB boundary. The large model files show
// an entry in the download centre while they are fetched.
class GigaAMPinnedDownload {
public:
    struct Target {
        QString hubOrigin;
        QString repository;
        QString revision;
        QString displayName;
        // The download-centre id.
        QString tag;
        // The graph file: it and its ".data" file count as model files.
        QString modelFile;
        SupplyChainManifest::ArtifactSet artifacts;
    };

    using Progress = std::function<void(const QString&)>;

    static constexpr qint64 bufferSize = 1'048'576;

    // `center` null means the shared download centre.
    GigaAMPinnedDownload(const HttpClient& http, Target target, ModelDownloadCenter* center = nullptr);

    // Throws GigaAMError (code 1: not a 200 answer; code 3: a pin or path that
    // cannot make a safe address, an empty digest included, before any
    // request), ArtifactIntegrity::VerificationError, HttpError,
    // std::system_error or CancellationError. Blocking.
    void run(const QString& directory, const Progress& progress, std::stop_token token = {}) const;

    // The address of one file, or none when a pin or the path is unsafe.
    std::optional<QUrl> downloadURL(const SupplyChainManifest::Artifact& artifact) const;
    bool isModelFile(const QString& remotePath) const;

    // The hidden partial files of this download start with this prefix.
    static constexpr const char* partialPrefix = ".gigaam-";

private:
    class BodyWriter;

    void fetch(const SupplyChainManifest::Artifact& artifact, const QString& directory, const QString& destination,
               const QUrl& url, const Progress& progress, std::stop_token token) const;
    void showEntry(const QString& directory) const;
    void removeEntry() const;
    void updateEntry(double fraction) const;
    ModelDownloadCenter& center() const;

    const HttpClient& m_http;
    Target m_target;
    ModelDownloadCenter* m_center;
};

} // namespace qm
