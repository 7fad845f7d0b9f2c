// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class MLXEngine;
class MeetingAssistant;

// The language-model area's long-lived objects, as the areas above it get them.
struct LlmModule {
    MLXEngine& engine;
    MeetingAssistant& meetingAssistant;
};

} // namespace qm
