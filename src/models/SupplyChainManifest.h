// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

namespace qm {

// The compiled-in pins of every upstream file fetched outside the regional
// manifest: the CTC speech models, the local neural voice and the link-download
// helper. Every file named here is verified with ArtifactIntegrity against
// these values before use; one that fails counts as absent. A digest this build
// does not know is left empty: such a file is never fetched (requirePinned
// fails first) and never verifies.
struct SupplyChainManifest {
    struct Artifact {
        QString remotePath;    // path inside the upstream repository, "/"-separated
        QString localFileName; // relative path in the local model folder
        QString sha256;        // 64 lower-case hexadecimal characters, or empty when unknown
        qint64 byteCount = 0;

        bool isPinned() const { return !sha256.isEmpty(); }

        bool operator==(const Artifact&) const = default;
    };
    // Keyed by remote path.
    using ArtifactSet = QHash<QString, Artifact>;

    static const ArtifactSet& gigaAMV3Artifacts();
    static const ArtifactSet& multilingualCommonArtifacts();
    static const ArtifactSet& gigaAMMultilingualCompactArtifacts();
    static const ArtifactSet& gigaAMMultilingualMaximumArtifacts();
    static const ArtifactSet& supertonicArtifacts();

    // The link-download helper's release. Where it is downloaded from, its size
    // and its digest are configuration in the application's resources
    // ("yt-dlp-helper-pin.json"), read by the services area.
    static const QString ytDlpVersion;

    // Throws UnpinnedArtifactError naming the first file (by remote path) of the
    // set, or the named file, whose digest this build does not carry. A download
    // calls it before any request.
    static void requirePinned(const ArtifactSet& artifacts);
    static void requirePinned(const QString& name, const QString& sha256);

    // The sum of a set's byte counts.
    static qint64 totalBytes(const ArtifactSet& artifacts);

    SupplyChainManifest() = delete;
};

} // namespace qm
