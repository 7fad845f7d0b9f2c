// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/TranslationWiring.h"

#include "base/Clock.h"
#include "core/AppContext.h"
#include "documents/DocumentsModule.h"
#include "library/HistoryStore.h"
#include "llm/LlmModule.h"
#include "llm/MLXEngine.h"
#include "platform/http/HttpClient.h"
#include "resources/SystemResourceProbe.h"
#include "translation/ClientTextTranslation.h"
#include "translation/TranslationObjects.h"
#include "translation/dubbing/BuiltInSubtitleBatchTranslation.h"
#include "translation/jobs/TranslationJobController.h"

namespace qm {

namespace {

// The jobs report to product health, which the health area, wired before
// this one, has put in the context already; they reach a Library item
// through the library's store.
TranslationJobEnvironment translationJobEnvironment(AppContext& context)
{
    TranslationJobEnvironment environment;
    environment.productHealth = context.productHealth;
    environment.historyItem = [](const QUuid& id) -> std::optional<HistoryItem> {
        for (const HistoryItem& item : HistoryStore::shared().items()) {
            if (item.id == id)
                return HistoryStore::shared().withBody(item); // the subtitles need the segments
        }
        return std::nullopt;
    };
    environment.isModelOnDisk = [&context](const QString& modelID) {
        return context.adaptiveSetup && context.adaptiveSetup->state().installedLanguageModels.contains(modelID);
    };
    return environment;
}

// The engine's model calls are the language-model area's; its HTTP client,
// clock and machine probe are the process's own.
TranslationEngine::EngineServices engineServices(const LlmModule& llm)
{
    TranslationEngine::EngineServices services;
    services.http = &HttpClient::shared();
    services.clock = &Clock::system();
    services.resources = &SystemResourceProbe::system();
    services.generate = [engine = &llm.engine](ChatRequest request, std::stop_token stop) {
        return engine->generateChat(std::move(request), std::move(stop));
    };
    services.ensureLoaded = [engine = &llm.engine](BuiltinModel model, std::function<void(const QString&)> status) {
        return engine->ensureLoaded(model, std::move(status));
    };
    return services;
}

} // namespace

TranslationModule wireTranslation(AppContext& context, const LlmModule& llm, const DocumentsModule& documents)
{
    TranslationJobEnvironment environment = translationJobEnvironment(context);
    environment.documents = &documents.reader;
    auto objects = std::make_shared<TranslationObjects>(
        TranslationObjects::Dependencies{engineServices(llm), llm.installedFile, std::move(environment)});
    context.textTranslation = objects->textTranslation();
    context.subtitleBatchTranslation = objects->subtitleBatches();
    // The views above reach the controller through the jobs role; the
    // context shares the root's one.
    TranslationJobController& jobs = objects->jobs();
    context.translationJobs = objects->sharedJobs();
    // Readiness follows what each scan finds on disk.
    if (context.adaptiveSetup)
        QObject::connect(context.adaptiveSetup.get(), &AdaptiveSetupControl::changed, &jobs,
                         [controller = &jobs] { emit controller->changed(); });
    TranslationModule module = objects->module();
    module.objects = std::move(objects);
    return module;
}

} // namespace qm
