// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/engine/BookContext.h"
#include "translation/engine/ChatProtocol.h"
#include "translation/engine/Server.h"
#include "translation/engine/Style.h"

#include <optional>

namespace qm::TranslationEngine {

// One passage to translate with everything its prompt needs.
struct PieceRequest {
    QString text;
    std::optional<QString> source; // absent or "auto": detect
    QString target;
    Server server;
    std::optional<QString> previous;   // the previous translated passage
    std::optional<BookContext> bookContext;
    std::optional<QString> following;  // the source text after this passage
    bool thinking = false;
    Style style = Style::natural;
    int numCtx = 0;
    ActivityCallback onActivity;
    PartialCallback onPartial;
};

} // namespace qm::TranslationEngine
