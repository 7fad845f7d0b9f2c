// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/engine/ChatProtocol.h"
#include "translation/engine/ChunkReport.h"
#include "translation/engine/ChunkResume.h"
#include "translation/engine/Server.h"
#include "translation/engine/Style.h"

#include <map>
#include <optional>
#include <stop_token>

namespace qm::TranslationEngine {

// What `translateSubtitleBatches` is handed.
struct SubtitleRequest {
    QString document;
    std::optional<QString> sourceLanguage;
    QString targetLanguage;
    Server server;
    Style style = Style::natural;
    ActivityCallback onActivity;
    // Accepted for the specialised route, which no route chooses here: never called.
    std::function<void()> onRouteFallback;
    std::optional<ChunkResume> resume;
    std::function<void(int done, int total)> onProgress; // in batches
};

inline constexpr int cuesPerBatch = 20;

QString subtitleSystemPrompt(const QString& targetLanguage, Style style, const QString& continuity);
// The numbered translations of a reply; a later line of a number wins.
std::map<qint64, QString> parseCueReply(const QString& reply);

// A whole SRT or WebVTT document translated in numbered batches of 20 cues,
// with up to two more rounds for cues a reply left out; written back in the
// same shape. `failedChunks` lists the cues that kept their source.
ChunkReport translateSubtitleBatches(const SubtitleRequest& request, std::stop_token token);

} // namespace qm::TranslationEngine
