// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/AdaptiveCurrentEngineSelection.h"
#include "core/settings/AdaptiveLocalEngineVerification.h"

namespace qm {

class AdaptiveSetupReadings;

// The selected engines judged from the files on disk: only the engines the
// selection names are looked at, and a set holds at most the selected name.
// The speech server's engines are never verified from here. Reads the disk.
AdaptiveLocalEngineVerification verifyLocalEngines(const AdaptiveCurrentEngineSelection& selection,
                                                   AdaptiveSetupReadings& readings);

} // namespace qm
