// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/SupplyChainManifest.h"

#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace qm {

class RegionalModelCatalog;

// Finds a complete, verified copy of an engine's pinned model files: first an
// installed regional pack, then the engine's legacy folder when every pinned
// file there verifies. Never downloads or repairs anything.
class InstalledModelResolver {
public:
    enum class Source { regional, legacy };
    static QString rawValue(Source source);

    struct PinnedArtifactRequest {
        QString repository;
        QString revision;
        SupplyChainManifest::ArtifactSet artifacts;
        std::optional<QString> legacyDirectory;
    };

    struct Installation {
        QString directory; // cleaned: no "." or ".." components
        Source source = Source::regional;

        bool operator==(const Installation&) const = default;
    };

    // (repository, revision, required relative paths) -> the installed pack tree.
    using RegionalDirectoryProvider =
        std::function<std::optional<QString>(const QString&, const QString&, const QSet<QString>&)>;

    explicit InstalledModelResolver(RegionalDirectoryProvider provider);

    // Blocking; rethrows what the provider throws (the catalog's errors).
    std::optional<Installation> resolve(const PinnedArtifactRequest& request) const;

    // Asks `catalog` for the released pack of the snapshot (upstream-only packs
    // accepted) and its downloader for the readiness of the pack's tree. The
    // catalog must outlive the provider.
    static RegionalDirectoryProvider regionalDirectoryProvider(const RegionalModelCatalog& catalog);

private:
    static bool legacyFolderVerifies(const PinnedArtifactRequest& request);

    RegionalDirectoryProvider m_provider;
};

} // namespace qm
