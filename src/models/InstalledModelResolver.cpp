// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/InstalledModelResolver.h"

#include "base/EnumRawValues.h"
#include "models/ArtifactIntegrity.h"
#include "models/RegionalModelCatalog.h"

#include <QDir>

namespace qm {

QString InstalledModelResolver::rawValue(Source source)
{
    static constexpr std::array<const char*, 2> names{"regional", "legacy"};
    return enumRawValue(source, names);
}

InstalledModelResolver::InstalledModelResolver(RegionalDirectoryProvider provider)
    : m_provider(std::move(provider))
{
}

std::optional<InstalledModelResolver::Installation>
InstalledModelResolver::resolve(const PinnedArtifactRequest& request) const
{
    QSet<QString> requiredPaths;
    // Being a set, this holds a path named by several artifacts only once.
    for (const auto& artifact : request.artifacts)
        requiredPaths.insert(artifact.remotePath);

    // A regional folder takes precedence, and the legacy folder is then not read at all.
    if (const auto directory = m_provider(request.repository, request.revision, requiredPaths))
        return Installation{QDir::cleanPath(*directory), Source::regional};
    if (!request.legacyDirectory)
        return std::nullopt;
    if (!legacyFolderVerifies(request))
        return std::nullopt;
    return Installation{QDir::cleanPath(*request.legacyDirectory), Source::legacy};
}

bool InstalledModelResolver::legacyFolderVerifies(const PinnedArtifactRequest& request)
{
    // The folder is dereferenced unchecked, so the caller must first make sure it is set, as
    // resolve() does.
    const QString folder = QDir::cleanPath(*request.legacyDirectory);
    for (const auto& artifact : request.artifacts) {
        try {
            // Files are looked up by their local name here, whereas the provider is asked by
            // remote path. Unchanged files that passed earlier in this process are usually
            // answered from the memo without being hashed.
            ArtifactIntegrity::verify(folder + u'/' + artifact.localFileName, artifact.byteCount, artifact.sha256);
        } catch (const std::exception&) {
            // A missing file, a mismatch and a read error all mean the same here: one bad file
            // rules out the folder. An empty artifact list gives true.
            return false;
        }
    }
    return true;
}

InstalledModelResolver::RegionalDirectoryProvider
InstalledModelResolver::regionalDirectoryProvider(const RegionalModelCatalog& catalog)
{
    // The catalog is captured by reference, so it must outlive the returned function and any
    // resolver holding it.
    return [&catalog](const QString& repository, const QString& revision,
                      const QSet<QString>& requiredPaths) -> std::optional<QString> {
        using Kind = RegionalModelDownloader::ExistingTreeReadiness::Kind;
        const auto released = catalog.releasedPack(repository, revision, requiredPaths, true);
        if (!released)
            return std::nullopt;
        const auto readiness = catalog.downloader().existingTreeReadiness(released->pack, false);
        // An adoptable tree is accepted like a verified one. Other states give no value, which
        // sends resolve() on to the legacy folder.
        if (readiness.kind == Kind::verified || readiness.kind == Kind::adoptable)
            return readiness.directory;
        return std::nullopt;
    };
}

} // namespace qm
