// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariantList>

namespace qm {

// One turn of a chat as the model's chat template reads it.
struct LlmChatMessage {
    QString role; // "system", "user" or "assistant"
    QString content;
    // Structured content (a translator's request) in place of `content`; the
    // pinned chat models never get it.
    QVariantList contentParts;
};

} // namespace qm
