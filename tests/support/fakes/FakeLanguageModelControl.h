// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/LanguageModelControl.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

// Built-in models are those `isBuiltin` accepts (by default those in
// `builtinModels`); a shutdown waits until the test calls `pendingShutdown`.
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
};

} // namespace qm::test
