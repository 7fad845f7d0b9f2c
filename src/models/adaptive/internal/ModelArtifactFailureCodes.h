// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/ArtifactIntegrity.h"
#include "models/RegionalModelCatalog.h"
#include "models/RegionalModelDownloader.h"

#include <QString>

namespace qm {

// The failure codes of the models area's own errors, in the vocabulary every
// usage event shares: a file that fails its pin reads "model.corrupt" whoever
// checked it, a pack the manifest does not release "pack.notReleased".
QString verificationFailureCode(ArtifactIntegrity::VerificationError::Kind kind);
QString catalogFailureCode(RegionalModelCatalog::CatalogError::Kind kind);
QString downloadFailureCode(const RegionalModelDownloader::DownloadError& error);

} // namespace qm
