// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/RegionalModelDistribution.h"
#include "models/RegionalModelDownloader.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

namespace qm {

// The one reader of the regional model manifest in the application resources
// and the entry point of regional distribution for the rest of the system: which
// released pack serves a pinned snapshot, whether a snapshot may be fetched
// upstream, and where an installed pack lives. It keeps no copy of the manifest:
// every question reads and validates the file again.
class RegionalModelCatalog {
public:
    using Pack = RegionalModelDistribution::Pack;
    using Manifest = RegionalModelDistribution::Manifest;
    using FileArtifact = RegionalModelDistribution::FileArtifact;
    using ManifestURLProvider = std::function<std::optional<QString>()>;

    // An installed pack tree that passed a readiness check.
    struct VerifiedPack {
        QString directory;
        std::vector<FileArtifact> files;

        bool operator==(const VerifiedPack&) const = default;
    };

    struct ReleasedPackReadiness {
        enum class Kind { adoptable, verified, unavailable, notInstalled };
        Kind kind = Kind::unavailable;
        std::optional<VerifiedPack> pack; // set for adoptable and verified

        bool operator==(const ReleasedPackReadiness&) const = default;
    };

    class CatalogError : public std::runtime_error {
    public:
        enum class Kind { manifestTooLarge, ambiguousSnapshot, incompletePack, snapshotNotReleased };

        static CatalogError manifestTooLarge(qint64 size);
        static CatalogError ambiguousSnapshot(const QString& repository, const QString& revision);
        static CatalogError incompletePack(const QString& packID, const QStringList& missingPaths);
        static CatalogError snapshotNotReleased(const QString& repository, const QString& revision);

        Kind kind() const { return m_kind; }
        qint64 size() const { return m_size; }
        // Repository, or pack id for incompletePack.
        const QString& first() const { return m_first; }
        // Revision.
        const QString& second() const { return m_second; }
        const QStringList& missingPaths() const { return m_paths; }

        QString message() const;
        // The same message in the interface language.
        QString localizedDescription() const;
        bool operator==(const CatalogError& other) const;

    private:
        CatalogError(Kind kind, qint64 size, QString first, QString second, QStringList paths);
        Kind m_kind;
        qint64 m_size = 0;
        QString m_first;
        QString m_second;
        QStringList m_paths;
    };

    struct ReleasedPack {
        Manifest manifest;
        Pack pack;
    };

    static constexpr qint64 maximumManifestSize = 16'777'216;
    static constexpr auto manifestResourceName = "regional-model-manifest";

    RegionalModelCatalog(std::shared_ptr<RegionalModelDownloader> downloader, ManifestURLProvider manifestURLProvider);

    // The process-wide catalog over the default downloader and the manifest in
    // the application resources.
    static RegionalModelCatalog& shared();
    static std::optional<QString> defaultManifestURL();

    RegionalModelDownloader& downloader() const { return *m_downloader; }

    // The validated manifest, or no value when there is no manifest file.
    // Throws DownloadError (unsafeLocalPath), CatalogError (manifestTooLarge),
    // json::JsonError, ValidationError or std::system_error.
    std::optional<Manifest> loadManifest() const;
    // The one released pack of the snapshot holding every required path.
    std::optional<ReleasedPack> releasedPack(const QString& repository, const QString& revision,
                                             const QSet<QString>& requiredPaths, bool acceptUpstreamOnly) const;
    // releasedPack, except that a manifest listing no pack at all releases
    // nothing instead of failing: the application ships such a manifest until
    // the first packs' digests are published, and an engine looking for its
    // pack then goes on to its other sources.
    std::optional<ReleasedPack> releasedPackIfAny(const QString& repository, const QString& revision,
                                                  const QSet<QString>& requiredPaths, bool acceptUpstreamOnly) const;
    // false: no release governs the snapshot; true: released for upstream
    // fetching only; no value: the distribution policy disables it.
    std::optional<bool> distributionPolicy(const QString& repository, const QString& revision) const;
    // The released pack's state on this computer, formed from releasedPackIfAny
    // and the downloader's readiness of its tree.
    ReleasedPackReadiness releasedPackReadiness(const QString& repository, const QString& revision,
                                                const QSet<QString>& requiredPaths, bool acceptUpstreamOnly) const;

    // Synchronous lookups for any thread; every failure gives no value.
    // Every pack file present with its exact size (no hashing).
    static std::optional<QString> installedDirectory(const QString& repository, const QString& revision,
                                                     const QSet<QString>& requiredPaths,
                                                     const std::optional<QString>& manifestURL,
                                                     const std::optional<QString>& root = std::nullopt);
    // The install receipt still vouches for the tree (no hashing).
    static std::optional<QString> installedVerifiedDirectory(const QString& repository, const QString& revision,
                                                             const QSet<QString>& requiredPaths,
                                                             const std::optional<QString>& manifestURL,
                                                             const std::optional<QString>& root = std::nullopt);

    // Whether the manifest in the application resources offers regional
    // mirrors at all; computed once per process.
    static bool regionalMirrorsAvailable();
    static bool mirrorsAvailable() { return regionalMirrorsAvailable(); }
    // The same judgement for a given manifest file, uncached.
    static bool manifestOffersMirrors(const std::optional<QString>& manifestURL);

private:
    std::shared_ptr<RegionalModelDownloader> m_downloader;
    ManifestURLProvider m_manifestURLProvider;
    mutable std::mutex m_executor;
};

} // namespace qm
