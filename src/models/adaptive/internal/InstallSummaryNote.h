// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/adaptive/AdaptiveAdmissionFailure.h"

#include <QString>

#include <functional>
#include <optional>

namespace qm {

// The note an install run ends with, read in the interface language of the
// moment it is shown: what a refused model kept out (first), then why the
// voice fell back to the system voice, or that everything is ready. It keeps
// copies of what it names, since it outlives the run.
std::function<QString()> installSummaryNote(std::optional<QString> voiceFailure,
                                            std::optional<AdaptiveAdmissionFailure> blocked);

} // namespace qm
