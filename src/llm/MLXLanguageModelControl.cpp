// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/MLXLanguageModelControl.h"

#include "llm/BuiltInModelInstallCheck.h"
#include "llm/BuiltinModel.h"
#include "llm/MLXEngine.h"

#include "base/MainThreadWait.h"
#include "models/LanguageModelPacks.h"

#include <QCoreApplication>

namespace qm {

MLXLanguageModelControl::MLXLanguageModelControl(MLXEngine& engine, PackInstalled packInstalled)
    : m_engine(engine), m_packInstalled(std::move(packInstalled))
{
}

void MLXLanguageModelControl::unload()
{
    m_engine.unload();
}

bool MLXLanguageModelControl::isBuiltinModel(const QString& id)
{
    return BuiltinModels::fromRawValue(id).has_value();
}

void MLXLanguageModelControl::prepareForTermination()
{
    m_engine.prepareForTermination();
}

void MLXLanguageModelControl::shutdown(std::function<void()> done)
{
    m_engine.shutdown().then([done = std::move(done)] {
        if (done)
            done();
    });
}

void MLXLanguageModelControl::prepareModel(const QString& id, std::function<void(const QString&)> status,
                                          std::stop_token stop)
{
    // The engine admits work on the main thread; the caller waits on its own.
    QFuture<void> prepared;
    runOnMainThreadAndWait(
        [&] { prepared = m_engine.prepareModel(BuiltinModels::resolve(id), std::move(status), std::move(stop)); });
    prepared.waitForFinished();
}

void MLXLanguageModelControl::generateChat(ChatGeneration generation, std::stop_token stop, ChatDone done)
{
    ChatRequest request;
    request.model = BuiltinModels::resolve(generation.modelID);
    request.instructions = std::move(generation.systemPrompt);
    request.prompt = std::move(generation.prompt);
    request.status = std::move(generation.status);
    request.maxTokens = generation.maxTokens;
    request.temperature = generation.temperature;
    if (generation.thinking)
        request.thinking = *generation.thinking ? ThinkingMode::on : ThinkingMode::off;
    request.reasoningEffort = std::move(generation.reasoningEffort);
    request.grammar = std::move(generation.grammar);
    request.onToken = std::move(generation.onText);
    QFuture<QString> reply = m_engine.generateChat(std::move(request), std::move(stop));
    // The continuation runs on the main thread, whichever way the reply ends.
    reply.then(QCoreApplication::instance(), [done = std::move(done)](QFuture<QString> finished) {
        try {
            done(finished.result(), nullptr);
        } catch (...) {
            done(std::nullopt, std::current_exception());
        }
    });
}

QString MLXLanguageModelControl::resolveBuiltinModel(const QString& storedID)
{
    return BuiltinModels::id(BuiltinModels::resolve(storedID));
}

bool MLXLanguageModelControl::isBuiltinModelInstalled(const QString& storedID)
{
    AdaptiveModelIDs inventory;
    {
        std::lock_guard lock(m_inventoryMutex);
        inventory = m_verifiedInventory;
    }
    return BuiltInModelInstallCheck::isInstalled(BuiltInModelInstallCheck::checkedModel(storedID), std::nullopt,
                                                 inventory, m_packInstalled);
}

void MLXLanguageModelControl::setVerifiedInventory(AdaptiveModelIDs installed)
{
    std::lock_guard lock(m_inventoryMutex);
    m_verifiedInventory = std::move(installed);
}

} // namespace qm
