#pragma once

#include <QHash>
#include <QString>

namespace qm {

// The compiled-in pins of every upstream file fetched outside the regional
// manifest: the CTC speech models, the local neural voice and the link-download
// helper. Every file named here is verified with ArtifactIntegrity against
// these values before use; one that fails counts as absent.
struct SupplyChainManifest {
    struct Artifact {
        QString remotePath;    // path inside the upstream repository, "/"-separated
        QString localFileName; // relative path in the local model folder
        QString sha256;        // 64 lower-case hexadecimal characters
        qint64 byteCount = 0;

        bool operator==(const Artifact&) const = default;
    };
    // Keyed by remote path.
    using ArtifactSet = QHash<QString, Artifact>;

    static const ArtifactSet& gigaAMV3Artifacts();
    static const ArtifactSet& multilingualCommonArtifacts();
    static const ArtifactSet& gigaAMMultilingualCompactArtifacts();
    static const ArtifactSet& gigaAMMultilingualMaximumArtifacts();
    static const ArtifactSet& supertonicArtifacts();

    static const QString ytDlpVersion;
    // The release service's address is configuration; the path follows the version.
    static const QString ytDlpReleaseURL;
    static constexpr qint64 ytDlpByteCount = 37'146'048;
    static const QString ytDlpSHA256;

    // The digest put in place of a pin that the release has not supplied yet:
    // well-formed, so verification runs, and matching no real file.
    static const QString unpinnedSHA256;

    // The sum of a set's byte counts.
    static qint64 totalBytes(const ArtifactSet& artifacts);

    SupplyChainManifest() = delete;
};

} // namespace qm
