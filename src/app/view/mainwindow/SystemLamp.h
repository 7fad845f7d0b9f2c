// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/QuillmarshStatusTone.h"

#include <QString>

namespace qm {

// The state of a local-engine lamp: ready (success colour), preparing (gold)
// or failed (danger), in that order of severity.
enum class SystemLamp { ready, preparing, failed };

// "Ready", "Preparing…" or "Needs attention", in the interface language.
QString systemLampTitle(SystemLamp lamp);
// The one-sentence explanation the engine pill shows when exact model names
// are hidden, in the interface language.
QString systemLampSummary(SystemLamp lamp);
// The tone the lamp is drawn in: success, warning (gold) or danger.
QuillmarshStatusTone systemLampTone(SystemLamp lamp);
// The more severe of the two: failed before preparing before ready.
SystemLamp worstLamp(SystemLamp a, SystemLamp b);

} // namespace qm
