// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

namespace qm {

struct AppContext;
class AnswerSaveDialog;

// Builds the one chat store of the process over the shared chat repository
// and the research store, reading answers aloud with the context's voice and
// exporting them through `saveDialog`, and hands it to the main window as
// its assistant chat.
void wireAssistantChat(AppContext& context, std::shared_ptr<AnswerSaveDialog> saveDialog = {});

} // namespace qm
