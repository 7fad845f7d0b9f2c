// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FeedbackErrorCode.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace qm {

struct AppContext;
class AnswerSaveDialog;

// Builds the one chat store of the process over the shared chat repository
// and the research store, reading answers aloud with the context's voice and
// exporting them through `saveDialog`, reporting failed research answers to
// the context's product health with the code `failureCode` gives, and hands
// it to the main window as its assistant chat. The context outlives the store.
void wireAssistantChat(AppContext& context, std::shared_ptr<AnswerSaveDialog> saveDialog = {},
                       std::function<std::optional<FeedbackErrorCode>(const std::exception_ptr&)> failureCode = {});

} // namespace qm
