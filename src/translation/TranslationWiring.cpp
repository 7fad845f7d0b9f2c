// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/TranslationWiring.h"

#include "core/AppContext.h"
#include "llm/LlmModule.h"
#include "llm/MLXEngine.h"
#include "translation/ClientTextTranslation.h"
#include "translation/dubbing/BuiltInSubtitleBatchTranslation.h"
#include "translation/engine/EngineServices.h"

namespace qm {

TranslationModule wireTranslation(AppContext& context, const LlmModule& llm)
{
    TranslationEngine::EngineServices services;
    services.generate = [engine = &llm.engine](ChatRequest request, std::stop_token stop) {
        return engine->generateChat(std::move(request), std::move(stop));
    };
    services.ensureLoaded = [engine = &llm.engine](BuiltinModel model, std::function<void(const QString&)> status) {
        return engine->ensureLoaded(model, std::move(status));
    };
    TranslationEngine::EngineServices::install(std::move(services));
    TranslationModule module{TranslationClient::live()};
    TranslationClient::setCurrent(module.translationClient);
    context.textTranslation = std::make_shared<ClientTextTranslation>();
    context.subtitleBatchTranslation = std::make_shared<BuiltInSubtitleBatchTranslation>(llm.installedFile);
    return module;
}

} // namespace qm
