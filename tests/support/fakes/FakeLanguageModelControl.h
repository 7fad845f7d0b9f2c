// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/LanguageModelControl.h"
#include "support/fakes/CallRecorder.h"

#include <QMap>

#include <atomic>
#include <vector>

namespace qm::test {

// Built-in models are those `isBuiltin` accepts (by default those in
// `builtinModels`); a shutdown waits until the test calls `pendingShutdown`.
// A chat generation waits in `generations` until the test answers it (or
// `answer` answers at once); ids resolve through `resolved` (unknown ones to
// the default model) and count as installed when listed in `installedModels`.
class FakeLanguageModelControl final : public LanguageModelControl, public CallRecorder {
public:
    explicit FakeLanguageModelControl(std::shared_ptr<QStringList> journal = {})
        : CallRecorder("languageModel", journal)
    {
    }
    QStringList builtinModels;
    std::function<bool(const QString&)> isBuiltin = [this](const QString& id) { return builtinModels.contains(id); };
    QStringList askedModels;
    std::function<void()> pendingShutdown;

    void unload() override { record("unload"); }
    bool isBuiltinModel(const QString& id) override
    {
        askedModels << id;
        return isBuiltin(id);
    }
    void prepareForTermination() override { record("prepareForTermination"); }
    void shutdown(std::function<void()> done) override
    {
        record("shutdown");
        pendingShutdown = std::move(done);
    }
    // Empty: the model is ready at once.
    std::function<void(const QString&)> prepare;
    void prepareModel(const QString& id, std::function<void(const QString&)>, std::stop_token) override
    {
        record(u"prepareModel "_qs + id);
        if (prepare)
            prepare(id);
    }

    struct Generation {
        ChatGeneration request;
        std::stop_token stop;
        ChatDone done;
        // Streams `text` as the whole text so far, then replies with it.
        void reply(const QString& text) const
        {
            if (request.onText)
                request.onText(text);
            done(text, nullptr);
        }
        template <typename Error>
        void fail(Error error) const
        {
            done(std::nullopt, std::make_exception_ptr(std::move(error)));
        }
    };
    std::vector<Generation> generations;
    // Set: answers every generation at once instead of keeping it waiting.
    std::function<void(const Generation&)> answer;
    void generateChat(ChatGeneration request, std::stop_token stop, ChatDone done) override
    {
        record(u"generateChat "_qs + request.modelID);
        generations.push_back({std::move(request), std::move(stop), std::move(done)});
        if (answer)
            answer(generations.back());
    }

    QMap<QString, QString> resolved;
    QString resolveBuiltinModel(const QString& storedID) override
    {
        return resolved.value(storedID, builtinModels.contains(storedID) ? storedID : u"gemma4-e2b-4bit"_qs);
    }
    QStringList installedModels;
    std::atomic<int> installChecks = 0;
    bool isBuiltinModelInstalled(const QString& storedID) override
    {
        ++installChecks;
        return installedModels.contains(storedID);
    }
};

} // namespace qm::test
