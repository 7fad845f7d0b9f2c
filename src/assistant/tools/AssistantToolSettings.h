// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// The settings the tools read on their run's own thread: the user's Brave
// key for the web search and the deep-research service's address and key.
// The settings store that holds them lives on the main thread, so a turn
// takes these values there when it starts.
struct AssistantToolSettings {
    QString braveKey;
    QString deepSearchURL;
    QString deepSearchAPIKey;
};

} // namespace qm
