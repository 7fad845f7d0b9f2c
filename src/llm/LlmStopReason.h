// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// Why a generation ended: the model's end of turn, the token bound or a full
// context ("length"), or the caller's stop flag.
enum class LlmStopReason { endOfTurn, length, cancelled };

} // namespace qm
