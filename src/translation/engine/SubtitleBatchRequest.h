// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/engine/ChatProtocol.h"
#include "translation/engine/Cue.h"
#include "translation/engine/Server.h"

#include <stop_token>
#include <utility>
#include <vector>

namespace qm::TranslationEngine {

using NumberedCue = std::pair<int, Cue>;

// What every request of one subtitle batch shares.
struct BatchSettings {
    QString systemPrompt;
    Server server;
    int numCtx = 0;
    QString targetLanguage;
    ActivityCallback onActivity;
    int batchIndex = 0;
    int batchCount = 0;
};

// One line per cue: "[n] (≤budget) text", line breaks written as " ⏎ ".
QString batchMessage(const std::vector<NumberedCue>& cues);

// One numbered request for the cues: transient failures retried after 2 s
// and 4 s, a reply cut by the output limit answered by the two halves in
// turn (their replies joined by a line feed). Returns the raw reply.
QString requestSubtitleBatch(const std::vector<NumberedCue>& cues, int depth, const BatchSettings& settings,
                             std::stop_token token);

} // namespace qm::TranslationEngine
