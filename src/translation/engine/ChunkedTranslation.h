// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/engine/BookContextBox.h"
#include "translation/engine/ChatProtocol.h"
#include "translation/engine/ChunkReport.h"
#include "translation/engine/ChunkResume.h"
#include "translation/engine/Server.h"
#include "translation/engine/Style.h"

#include <memory>
#include <optional>
#include <stop_token>

namespace qm::TranslationEngine {

using ProgressCallback = std::function<void(int done, int total)>;

// What `translateChunked` is handed.
struct ChunkedRequest {
    QString text;
    std::optional<QString> sourceLanguage; // absent: detect
    QString targetLanguage;
    Server server;
    int maxChunkCharacters = 12000;
    bool thinking = false;
    Style style = Style::natural;
    std::optional<int> numCtx;
    std::shared_ptr<BookContextBox> bookContext;
    ActivityCallback onActivity;
    // Accepted for the specialised route, which no route chooses here: never called.
    std::function<void()> onRouteFallback;
    PartialCallback onPartial;
    std::optional<ChunkResume> resume;
    ProgressCallback onProgress;
};

inline constexpr int gemmaSingleRequestCharacters = 120000;
inline constexpr int singleRequestCharacters = 40000;

// A text as one request when it fits the model, else in chunks that carry
// the book memory from passage to passage. A chunk that fails transiently
// keeps its source and is listed; a chunk already in the target language is
// kept as it is and the text goes on.
ChunkReport translateChunked(const ChunkedRequest& request, std::stop_token token);

} // namespace qm::TranslationEngine
