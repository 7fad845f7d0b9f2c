// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/adaptive/AdaptiveModelAdmission.h"

#include <QString>

namespace qm {

class AdaptiveSetupReadings;

// Whether a catalog model's files are on this computer and verified, judged
// by what runs it: the system recogniser by its inventory, a Whisper-family
// model by its pack, a built-in language model by the model-hub caches, the
// CTC model and the local voice (`voiceID`) by their pinned files, a speech
// server voice by its pack's receipt. Reads the disk.
bool isCatalogModelOnDisk(const AdaptiveModelSpec& model, const QString& voiceID, AdaptiveSetupReadings& readings);

// The catalog models on disk and verified, in catalog order.
AdaptiveModelIDs verifiedInstalledModelIDs(const QString& voiceID, AdaptiveSetupReadings& readings);

// Whether installing the decision's model needs no download: a system model
// never does; every other model when its files are on disk.
bool isDecisionAvailableOffline(const AdaptiveModelDecision& decision, const QString& voiceID,
                                AdaptiveSetupReadings& readings);

} // namespace qm
