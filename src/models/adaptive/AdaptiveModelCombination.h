// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/adaptive/AdaptiveModelAdmission.h"

#include <optional>
#include <vector>

namespace qm {

// The speech model, language model and optional voice the planner settled
// on, with whether they fit on the disk together.
struct AdaptiveModelCombination {
    AdaptiveModelDecision speech;
    AdaptiveModelDecision language;
    std::optional<AdaptiveModelDecision> voice;
    AdaptivePlanDiskAdmission diskAdmission;

    bool operator==(const AdaptiveModelCombination&) const = default;
};

// The first combination, in order of preference, that fits on the disk: each
// role keeps its admitted candidates in list order (the last candidate alone
// when none is admitted); the voice goes before the better speech model, the
// better speech model before the better language model. When nothing fits:
// the last speech and language candidates kept, no voice. `speech` and
// `language` must not be empty.
AdaptiveModelCombination chooseModelCombination(const std::vector<AdaptiveModelDecision>& speech,
                                                const std::vector<AdaptiveModelDecision>& language,
                                                const std::optional<AdaptiveModelDecision>& voice,
                                                const MacHardwareSnapshot& hardware,
                                                const AdaptiveModelIDs& installed);

} // namespace qm
