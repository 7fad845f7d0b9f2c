// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/LanguageModelControl.h"
#include "core/roles/NullRole.h"
#include "core/Localization.h"
#include "base/MainThread.h"

#include <stdexcept>

namespace qm {

// No language model: nothing is loaded, no model is built in or installed, a
// generation fails, shutting down is done at once.
class NullLanguageModelControl final : public NullRole<LanguageModelControl> {
public:
    NullLanguageModelControl() : NullRole(QStringLiteral("The language model")) {}
    void unload() override { noteUse(); }
    bool isBuiltinModel(const QString&) override { return noted(false); }
    void prepareForTermination() override { noteUse(); }
    // Runs `done` on the calling thread before returning, since there is no engine to drain;
    // skipping the call would leave a quit sequence that waits for it hanging. `done` must hold a
    // target, as calling an empty std::function throws.
    void shutdown(std::function<void()> done) override
    {
        noteUse();
        done();
    }
    void prepareModel(const QString&, std::function<void(const QString&)>, std::stop_token) override
    {
        noteUse();
        throw std::runtime_error(
            localizedFromDefaults(QStringLiteral("This local AI model is not available on this platform.")).toStdString());
    }
    void generateChat(ChatGeneration, std::stop_token, ChatDone done) override
    {
        noteUse();
        // The error is wrapped in an exception_ptr instead of thrown, because the role reports a
        // failed generation through `done`; `onText` and `status` in the request are never called.
        const auto failure = std::make_exception_ptr(std::runtime_error(
            localizedFromDefaults(QStringLiteral("The local AI is not part of this build.")).toStdString()));
        postToMainThread([done = std::move(done), failure] { done(std::nullopt, failure); });
    }
    // Gives the same id for every input, yet isBuiltinModel answers false even for that id.
    QString resolveBuiltinModel(const QString&) override { return noted(QStringLiteral("gemma4-e2b-4bit")); }
    bool isBuiltinModelInstalled(const QString&) override { return noted(false); }
};

} // namespace qm
