// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/LlmChatMessage.h"

#include <QByteArray>
#include <QDate>
#include <QVariantMap>

#include <vector>

namespace qm {

// SmolLM3's chat template, which llama.cpp's built-in templates read as plain
// ChatML: that drops the system header the model was trained with (its
// metadata, the reasoning mode and its "## Custom Instructions" section), and
// the model then follows a prompt's format much less well. llama.cpp runs
// Jinja templates only in its common library, which is not built here, so
// this renders what that template renders for a chat of system, user,
// assistant and tool turns without a tool list: a "/think" or "/no_think" in
// the system text (or "enable_thinking") sets the mode, the closed think
// block opens every assistant turn with thinking off, and the system turn is
// left unclosed, as the template leaves it when no tools are given.
class SmolLm3ChatPrompt {
public:
    // Whether `templateSource` is that template (its header's own markers).
    static bool recognises(const QByteArray& templateSource);
    // The chat with the assistant's opening appended; `today` fills the
    // header's date as the template's strftime_now("%d %B %Y") does.
    static QByteArray render(const std::vector<LlmChatMessage>& messages, const QVariantMap& context,
                             const QDate& today);
};

} // namespace qm
