// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/SupplyChainManifest.h"

#include <QString>

namespace qm {

// Whether the pinned model files in a folder are present and intact: each one,
// at its local file name, with its exact size and SHA-256. A file without a
// digest never verifies, so an unconfigured build finds nothing installed.
// The pins are the speech area's configured tables (with their digests filled
// in). Reads and hashes files; blocking, for a worker thread. Never throws.

// Every file of the GigaAM table; an empty table verifies nothing.
bool gigaAMFilesVerified(const QString& folder, const SupplyChainManifest::ArtifactSet& artifacts);

// The voice's six shared model files and its own style file
// ("voice_styles/<voiceID>.json"), in that order; a path the table lacks fails.
bool supertonicVoiceFilesVerified(const QString& folder, const QString& voiceID,
                                  const SupplyChainManifest::ArtifactSet& artifacts);

} // namespace qm
