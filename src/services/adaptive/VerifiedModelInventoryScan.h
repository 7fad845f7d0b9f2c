// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/adaptive/VerifiedScanResult.h"

#include <QSet>
#include <QString>

#include <stop_token>

namespace qm {

class AdaptiveSetupReadings;
class RegionalModelCatalog;

// Which catalog models are installed (verified on disk) and which adoptable
// (complete verified copies in a local model-hub cache), entry by entry in
// catalog order. The system recogniser, the CTC model and the local voice
// (`voiceID`) are judged by their own files first; the others, and those two
// when their files fail, by the released regional pack of their pinned
// snapshot: a tree its receipt vouches for, or one that verifies in full, is
// installed; a Whisper-family or language model whose files can all be taken
// from a model-hub cache is adoptable. A model without a released pack is
// neither. Throws CancellationError before an entry once `token` stops, and
// the catalog's or the reuse check's error. Blocking.
VerifiedModelInventory verifiedModelInventory(const QString& voiceID, const RegionalModelCatalog& catalog,
                                              AdaptiveSetupReadings& readings, std::stop_token token);

// The repositories of the speech server's packs whose released pack is
// installed or verifies in full (no model-hub copies count). Throws
// CancellationError before a pack once `token` stops, and the catalog's error.
QSet<QString> verifiedQwenPackRepositories(const RegionalModelCatalog& catalog, std::stop_token token);

} // namespace qm
