// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/TranslationWiring.h"

#include "core/AppContext.h"
#include "core/settings/SettingsKeys.h"
#include "documents/DocumentsModule.h"
#include "llm/LlamaCppRuntime.h"
#include "llm/LlmModule.h"
#include "llm/MLXEngine.h"
#include "llm/MeetingAssistant.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/models/PinnedLanguageModel.h"
#include "support/documents/TestDocumentReader.h"
#include "translation/engine/EngineServices.h"

#include <gtest/gtest.h>

namespace qm::test {

// The translation area wired as the application wires it, over an engine
// running the real model at `path` with thinking off; going away, it drains
// the engine and puts the process-wide translation services back.
// `contextTokens` bounds the model's context, and with it every reply: the
// in-process route asks for no output limit, so a reply the model never ends
// runs on until the context is full, or until `replyTokens` when given.
struct RealTranslationEngine {
    explicit RealTranslationEngine(const QString& path, int contextTokens = LlamaCppRuntime::maximumContextTokens,
                                   std::optional<int> replyTokens = {})
        : engine(realEngineStandingInFor(path, contextTokens, replyTokens))
        , brief(engine, UserDefaults::standard())
        , module(wiredWithThinkingOff(context, engine, brief, documents.reader))
    {
    }
    ~RealTranslationEngine()
    {
        QFuture<void> drained = engine.shutdown();
        EXPECT_TRUE(pumpUntil([&] { return drained.isFinished(); }));
        TranslationEngine::EngineServices::install({});
        TranslationClient::setCurrent(TranslationClient::live());
    }

    static TranslationModule wiredWithThinkingOff(AppContext& context, MLXEngine& engine, MeetingAssistant& brief,
                                                  DocumentReader& reader)
    {
        SettingsKeys::assistantThinking.write(UserDefaults::standard(), false);
        return wireTranslation(context, LlmModule{engine, {}, brief}, DocumentsModule{reader});
    }

    MLXEngine engine;
    AppContext context;
    MeetingAssistant brief;
    TestDocumentReader documents;
    const TranslationModule module;
};

} // namespace qm::test
