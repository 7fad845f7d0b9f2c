// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/TranslationModule.h"
#include "translation/engine/EngineServices.h"
#include "translation/engine/TranslationClient.h"
#include "translation/jobs/TranslationJobEnvironment.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace qm {

class BuiltInSubtitleBatchTranslation;
class ClientTextTranslation;
class TranslationJobController;
struct LanguageModelPack;
struct TranslationWorkPools;

// Makes the translation area's long-lived objects, each handed what it works
// with, and owns them: the threads the area's long work runs on, the live
// translation client over the engine (its workers those threads), dictation's
// translate step and dubbing's subtitle batches over it, and the one job
// controller, which runs its jobs on those threads and hands them to the
// views it serves. The engine's services (the in-process model's calls) and
// the client are the process's current ones while the objects live: the
// engine's free functions and the views outside this area read them there.
// Made on the main thread, where the controller's published state belongs.
class TranslationObjects {
public:
    struct Dependencies {
        // The in-process model's generation and loads (both called on the
        // main thread), and the clock, HTTP client and machine probe.
        TranslationEngine::EngineServices engine;
        // The verified file of an installed language-model pack (none:
        // dubbing's subtitle batches find no model).
        std::function<std::optional<QString>(const LanguageModelPack&)> installedFile;
        // What the job controller works with; its pools are these objects'.
        TranslationJobEnvironment jobs;
    };

    explicit TranslationObjects(Dependencies dependencies);
    // Lets the controller go (the last to hold it drains the pools first) and
    // puts back the services and client that were current before.
    ~TranslationObjects();
    TranslationObjects(const TranslationObjects&) = delete;
    TranslationObjects& operator=(const TranslationObjects&) = delete;

    TranslationJobController& jobs() { return *m_jobs; }
    // The controller as the context's jobs role shares it.
    std::shared_ptr<TranslationJobController> sharedJobs() const { return m_jobs; }
    TranslationWorkPools& pools() { return *m_pools; }
    const TranslationClient& client() const { return m_client; }
    std::shared_ptr<ClientTextTranslation> textTranslation() const { return m_textTranslation; }
    std::shared_ptr<BuiltInSubtitleBatchTranslation> subtitleBatches() const { return m_subtitleBatches; }

    // The module the areas above get (without the objects' ownership).
    TranslationModule module();

private:
    std::optional<TranslationEngine::ScopedEngineServices> m_engine;
    TranslationClient m_client;
    std::optional<ScopedTranslationClient> m_currentClient;
    std::shared_ptr<ClientTextTranslation> m_textTranslation;
    std::shared_ptr<BuiltInSubtitleBatchTranslation> m_subtitleBatches;
    std::shared_ptr<TranslationJobController> m_jobs;
    // Shared with the controller, which holds them as long as it lives.
    std::shared_ptr<TranslationWorkPools> m_pools;
};

} // namespace qm
