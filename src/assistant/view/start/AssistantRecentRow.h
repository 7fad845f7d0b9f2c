// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// One row of the "Continue work" strip: a recent chat or a library item.
struct AssistantRecentRow {
    QString key;      // the chat's or the item's id
    QString title;
    QString kindText; // "Conversation", "Voice Memo", "Dictation", "File", "URL"
    QString symbol;
    QString tint;     // a palette colour name: "violet", "success" or "accent"
    QString dateText;
    bool enabled = true;

    friend bool operator==(const AssistantRecentRow&, const AssistantRecentRow&) = default;
};

} // namespace qm
