// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"
#include "core/FailureCause.h"
#include "core/FeedbackErrorCode.h"
#include "translation/engine/ChunkReport.h"
#include "translation/engine/ChunkedTranslation.h"
#include "translation/engine/Server.h"
#include "translation/engine/Style.h"

#include <QString>

#include <functional>
#include <optional>
#include <stop_token>

namespace qm {

class AppleTranslator;

// What a quick translation of pasted text works with: the platform's system
// translator (none here: its provider has no host on Linux) and the chunked
// translation of the engine. Tests pass fakes.
struct QuickTranslationServices {
    // Whether the system translator may be asked at all.
    std::function<bool()> systemTranslatorAvailable;
    // Blocks the calling worker until the system translator answers; throws
    // when it fails.
    std::function<QString(const QString& text, const std::optional<QString>& source, const QString& target,
                          std::stop_token)>
        systemTranslate;
    std::function<TranslationEngine::ChunkReport(const TranslationEngine::ChunkedRequest&, std::stop_token)>
        translateChunked;
    // The context window to ask of a back end.
    std::function<int(const TranslationEngine::Server&)> contextSize;
    Clock* clock = nullptr;
};

// The application's routes: the system translator behind `translator` (asked
// only where its provider exists, which on Linux it does not), the engine's
// chunked translation and its context sizing.
QuickTranslationServices liveQuickTranslationServices(AppleTranslator& translator);

// One run's request, fixed when it starts. The style and the built-in model
// setting are read only when the run reaches the step that needs them.
struct QuickTranslationRequest {
    QString text;
    std::optional<QString> source; // none: detect
    QString target;
    bool thinkingRequested = false;
    std::optional<TranslationEngine::Server> chosenServer;
    std::function<TranslationEngine::Style()> style;
    std::function<QString()> builtinModel;
};

// How a run ended.
struct QuickTranslationOutcome {
    enum class Kind {
        translated, // `text` holds the translation
        blank,      // the model answered nothing but white space
        failed,     // `errorDescription`, `errorCause` and `code` say why
        cancelled,  // stopped: nothing to show
    };
    Kind kind = Kind::cancelled;
    QString text;
    QString errorDescription;
    // The cause the failure's error carried, or that words from outside named.
    std::optional<FailureCause> errorCause;
    std::optional<FeedbackErrorCode> code;
};

// The longest text the system translator is given, in user-perceived characters.
inline constexpr int quickSystemTranslatorLimit = 3999;
// The longest chunk handed to the chunked translation.
inline constexpr int quickChunkCharacters = 12000;

// Whether the system translator is tried first: no effective reasoning, the
// natural style, a translator on this platform and a short enough text.
bool quickTakesSystemTranslator(const QuickTranslationRequest& request, TranslationEngine::Style style,
                                bool translatorAvailable);

// Runs one quick translation on the calling worker: the system translator
// when it applies (its failure or empty answer falls through silently), then
// the chunked translation with the chosen back end or the built-in model.
// `onActivity` and `onPartial` are the engine's callbacks (any thread).
QuickTranslationOutcome runQuickTranslation(const QuickTranslationRequest& request,
                                            const QuickTranslationServices& services,
                                            const std::function<void()>& onActivity,
                                            const std::function<void(const QString&)>& onPartial,
                                            std::stop_token token);

} // namespace qm
