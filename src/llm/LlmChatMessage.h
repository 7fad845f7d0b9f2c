// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// One turn of a chat as the model's chat template reads it.
struct LlmChatMessage {
    QString role; // "system", "user" or "assistant"
    QString content;
};

} // namespace qm
