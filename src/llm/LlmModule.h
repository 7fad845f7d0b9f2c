// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/query/LLMQuery.h"

#include <functional>
#include <optional>

namespace qm {

struct LanguageModelPack;
class MLXEngine;
class MeetingAssistant;

// The language-model area's long-lived objects, as the areas above it get them.
struct LlmModule {
    MLXEngine& engine;
    // What a quick answer (`LLMQuery::ask`) works with: this engine, the
    // library's search and the assistant's prompt building.
    LLMQuery::Services quickAnswers;
    MeetingAssistant& meetingAssistant;
    // The verified file of a pinned pack when it is installed; empty in
    // modules made without the pack files (tests), which then have none.
    std::function<std::optional<QString>(const LanguageModelPack&)> installedFile;
};

} // namespace qm
