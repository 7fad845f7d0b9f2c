// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RoleLampInputs.h"
#include "SystemLamp.h"
#include "core/roles/AssistantModelInventory.h"

namespace qm {

// The lamp of one line of the local model inventory. The live state of the
// engine the settings select decides first (the speech model loading, the
// language model downloading, the local voice's state, the speech server's
// state); otherwise keywords in the line's state text decide.
SystemLamp roleLamp(const AssistantModelInventory::RoleLine& line, const RoleLampInputs& inputs);

// The lamp of the optional speech server for a role (speech recognition
// selects the recognition pack, any other role the voice pack): its running
// state, or, while it is idle or was never requested, whether it could run.
SystemLamp speechServerLamp(AdaptiveModelRole role, const RoleLampInputs& inputs);

// Whether `line` is the speech line of a Whisper-family model that is not on
// disk while the system engine takes its jobs: transcription works, in the
// system engine's languages only.
bool systemEngineStandsIn(const AssistantModelInventory::RoleLine& line);

// The lamp an inventory state text names: the first keyword it contains, in
// lower case, decides; a text without one is failed.
SystemLamp lampForStateText(const QString& state);

} // namespace qm
