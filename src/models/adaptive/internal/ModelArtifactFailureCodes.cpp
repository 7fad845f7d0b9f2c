// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/internal/ModelArtifactFailureCodes.h"

namespace qm {

// Translates the error kinds of verification, catalog and download into dotted text codes. The
// three functions keep no state and don't call each other, but they share codes such as
// "manifest.invalid". Since several kinds can give one code, a code can't be turned back into its
// kind. A value that no case matches ends as "unknown".
QString verificationFailureCode(ArtifactIntegrity::VerificationError::Kind kind)
{
    using Kind = ArtifactIntegrity::VerificationError::Kind;
    // There is no default label, so a compiler that checks enum switches can point out a new kind
    // without a code.
    switch (kind) {
    case Kind::invalidManifestDigest: return QStringLiteral("manifest.invalid");
    case Kind::missingFile: return QStringLiteral("model.incomplete");
    case Kind::byteCountMismatch: return QStringLiteral("model.truncated");
    case Kind::digestMismatch: return QStringLiteral("model.corrupt");
    case Kind::fileChangedDuringVerification: return QStringLiteral("model.changed");
    }
    return QStringLiteral("unknown");
}

QString catalogFailureCode(RegionalModelCatalog::CatalogError::Kind kind)
{
    using Kind = RegionalModelCatalog::CatalogError::Kind;
    switch (kind) {
    case Kind::manifestTooLarge:
    case Kind::ambiguousSnapshot: return QStringLiteral("manifest.invalid");
    case Kind::incompletePack: return QStringLiteral("pack.invalid");
    case Kind::snapshotNotReleased: return QStringLiteral("pack.notReleased");
    }
    return QStringLiteral("unknown");
}

// A download fails either in the exchange (the server's answer does not fit
// the pack), on this computer (the finished files cannot be put in place), or
// because the manifest offers nothing to fetch.
QString downloadFailureCode(const RegionalModelDownloader::DownloadError& error)
{
    using Kind = RegionalModelDownloader::DownloadError::Kind;
    switch (error.kind()) {
    // The status is part of the code, so a 404 gives "http.404".
    case Kind::httpStatus: return QStringLiteral("http.") + QString::number(error.status());
    case Kind::untrustedRedirectHost: return QStringLiteral("network.redirect");
    // These five kinds become one code; which check failed can only be told from the error itself.
    case Kind::unexpectedContentType:
    case Kind::invalidContentRange:
    case Kind::responseSizeMismatch:
    case Kind::downloadExceededManifest:
    case Kind::invalidResolverResponse: return QStringLiteral("network.badResponse");
    case Kind::unsafeLocalPath:
    case Kind::promotionFailed: return QStringLiteral("disk.writeFailed");
    case Kind::manifestNotReleased: return QStringLiteral("pack.notReleased");
    case Kind::conflictingManifestDestination: return QStringLiteral("manifest.invalid");
    // Kept apart from "disk.writeFailed", so a full disk can be told from a path or promotion
    // failure.
    case Kind::outOfSpace: return QStringLiteral("disk.full");
    case Kind::noSources:
    case Kind::allSourcesFailed:
    case Kind::googleDriveAPIKeyMissing: return QStringLiteral("download.failed");
    }
    return QStringLiteral("unknown");
}

} // namespace qm
