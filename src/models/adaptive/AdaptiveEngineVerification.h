// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/AdaptiveCurrentEngineSelection.h"
#include "core/settings/AdaptiveLocalEngineVerification.h"
#include "models/adaptive/AdaptiveModelID.h"

#include <QSet>
#include <QString>

namespace qm {

// The selected engines judged from the last verified scan alone, without
// touching the disk. The system recogniser ("appleSpeech") is available when
// `systemSpeech` is among the installed models.
AdaptiveLocalEngineVerification scanEngineVerification(const AdaptiveCurrentEngineSelection& selection,
                                                       const AdaptiveModelIDs& installed, bool isNemotronVerified,
                                                       const QSet<QString>& verifiedQwenRepositories,
                                                       bool isQwenRuntimeVerified);

// The ids of a plan's decisions admitted as already installed.
// (Declared with the plan: AdaptiveSetupPlan::modelsAlreadyOnDisk.)

} // namespace qm
