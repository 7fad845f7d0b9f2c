// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/query/LLMQuery.h"

namespace qm {

class MLXEngine;
class MeetingAssistant;

// The language-model area's long-lived objects, as the areas above it get them.
struct LlmModule {
    MLXEngine& engine;
    // What a quick answer (`LLMQuery::ask`) works with: this engine, the
    // library's search and the assistant's prompt building.
    LLMQuery::Services quickAnswers;
    MeetingAssistant& meetingAssistant;
};

} // namespace qm
