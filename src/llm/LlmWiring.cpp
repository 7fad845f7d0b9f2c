// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/LlmWiring.h"

#include "core/AppContext.h"
#include "core/QuillmarshLog.h"
#include "core/settings/SettingsKeys.h"
#include "library/LibraryModule.h"
#include "llm/LlamaCppRuntime.h"
#include "llm/LlmPackFiles.h"
#include "llm/MLXEngine.h"
#include "llm/MLXLanguageModelControl.h"
#include "llm/MeetingAssistant.h"
#include "llm/ScriptedReplyChoice.h"
#include "llm/ScriptedReplyRuntime.h"
#include "platform/UserDefaults.h"
#include "models/ModelsModule.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "models/adaptive/HuggingFaceCacheRoots.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/ResourcesModule.h"

#include <limits>

namespace qm {

namespace {

// The installation check asks the adaptive setup's verified inventory first;
// it runs on workers, so it reads a copy that follows every new scan.
void followVerifiedInventory(const std::shared_ptr<MLXLanguageModelControl>& control)
{
    AdaptiveSetupController* adaptive = AdaptiveSetupController::shared();
    if (!adaptive)
        return;
    const auto update = [adaptive, weak = std::weak_ptr<MLXLanguageModelControl>(control)] {
        if (const auto alive = weak.lock())
            alive->setVerifiedInventory(adaptive->hasVerifiedInventory() ? adaptive->installedModelIDsAtLastScan()
                                                                        : AdaptiveModelIDs());
    };
    update();
    QObject::connect(adaptive, &AdaptiveSetupController::inventoryChanged, adaptive, update);
}

} // namespace

LlmModule wireLlm(AppContext& context, const ResourcesModule& resources, const ModelsModule& models,
                  const LibraryModule& library, const LlmWiringOverrides& overrides)
{
    // Process-wide, kept to the end of the process like the other engines.
    static LlmPackFiles* files = new LlmPackFiles(models.catalog, models.installer);
    using InstalledFile = std::function<std::optional<QString>(const LanguageModelPack&)>;
    InstalledFile installedFile = overrides.installedFile
                                      ? overrides.installedFile
                                      : InstalledFile([](const LanguageModelPack& pack) { return files->installedFile(pack); });
    // The engine also loads a verified file a model-hub cache already holds.
    InstalledFile loadableFile = overrides.installedFile
                                     ? overrides.installedFile
                                     : InstalledFile([](const LanguageModelPack& pack) -> std::optional<QString> {
                                           if (auto file = files->installedFile(pack))
                                               return file;
                                           return LlmPackFiles::verifiedHubSnapshotFile(pack, huggingFaceCacheRoots());
                                       });
    // A scripted run (test switches only) answers every model from its reply
    // script: the script stands in as every pack's file, and it needs neither
    // the memory a model would nor a share of the resource budget.
    const std::optional<QString> script = overrides.runtime ? std::nullopt : ScriptedReplyChoice::fromEnvironment();
    if (script)
        installedFile = loadableFile = [script](const LanguageModelPack&) { return script; };
    const auto makeEngine = [&](std::shared_ptr<LlmRuntime> runtime) {
        MLXEngineDependencies deps;
        deps.runtime = std::move(runtime);
        if (script)
            deps.limits = [] { return ResourceLimits{std::numeric_limits<quint64>::max()}; };
        else
            deps.resources = resources.coordinator.shared_from_this();
        deps.installedFile = loadableFile;
        deps.download = [](const LanguageModelPack& pack, std::function<void(double)> progress, std::stop_token token) {
            return files->download(pack, progress, token);
        };
        deps.idleUnloadMinutes = [] { return SettingsKeys::llmIdleUnloadMinutes.read(); };
        deps.thinkingSetting = [] { return SettingsKeys::assistantThinking.read(); };
        deps.recordEngineState = [](const QString& engine, const QString& state, const QString& code) {
            QuillmarshLog::listen.info(u"engine.failed %1 %2 (%3)"_qs.arg(engine, state, code));
        };
        return new MLXEngine(std::move(deps));
    };
    MLXEngine* engine = nullptr;
    if (overrides.runtime) {
        engine = makeEngine(overrides.runtime); // kept to the end of the process too
    } else if (script) {
        static MLXEngine* scripted = makeEngine(std::make_shared<ScriptedReplyRuntime>());
        engine = scripted;
    } else {
        static MLXEngine* shared = makeEngine(std::make_shared<LlamaCppRuntime>());
        engine = shared;
    }
    auto control = std::make_shared<MLXLanguageModelControl>(
        *engine, [installedFile](const LanguageModelPack& pack) { return installedFile(pack).has_value(); });
    followVerifiedInventory(control);
    context.languageModel = control;

    LLMQuery::Services quickAnswers;
    quickAnswers.generate = [engine](ChatRequest request, std::stop_token stop) {
        return engine->generateChat(std::move(request), std::move(stop));
    };
    quickAnswers.search = &library.search;
    // The context outlives every answer; its prompt building is read at each one.
    quickAnswers.promptBuilding = [&context] { return context.assistantPromptBuilding.get(); };
    quickAnswers.builtinModelSetting = [] { return SettingsKeys::builtinLLMModelRaw.read(); };
    // The one meeting brief of the process, over the one engine.
    static MeetingAssistant* meetingAssistant = new MeetingAssistant(*engine, UserDefaults::standard());
    return {*engine, std::move(quickAnswers), *meetingAssistant, installedFile};
}

} // namespace qm
