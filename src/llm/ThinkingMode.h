// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// Whether the model may think before answering; `followSetting` reads
// "assistant.thinking".
enum class ThinkingMode { off, on, followSetting };

} // namespace qm
