// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct AppContext;

// Builds the one chat store of the process over the shared chat repository
// and hands it to the main window as its assistant chat.
void wireAssistantChat(AppContext& context);

} // namespace qm
