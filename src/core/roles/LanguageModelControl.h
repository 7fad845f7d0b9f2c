// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <stop_token>

namespace qm {

// The in-process language-model engine, as the settings store, the quit
// sequence and research reach it.
class LanguageModelControl : public FeatureRole {
public:
    // One chat generation on a built-in model.
    struct ChatGeneration {
        QString modelID; // a stored id; retired ids run their successor
        QString systemPrompt;
        QString prompt;
        std::optional<int> maxTokens;     // below 1 counts as 1; none: the engine's default
        std::optional<float> temperature; // none: the engine's default
        std::optional<bool> thinking;     // none: the assistant's thinking setting
        std::optional<QString> reasoningEffort; // "low", "medium" or "xhigh", with thinking on
        // The shape the reply must keep, in llama.cpp's grammar notation
        // (GBNF, its rule "root" first), where the caller's format is fixed;
        // empty leaves the reply free. A shaped reply is generated with
        // thinking off, whatever `thinking` says.
        QString grammar;
        // Main thread, after every piece, with the whole text generated so far.
        std::function<void(const QString&)> onText;
        // Any thread: the engine's status lines (loading, waiting for memory).
        std::function<void(const QString&)> status;
    };
    // The reply, or the error it failed with (the engine's own, or the
    // cancellation error once `stop` was requested).
    using ChatDone = std::function<void(std::optional<QString> reply, std::exception_ptr error)>;

    // Drops the loaded model; returns at once.
    virtual void unload() = 0;
    // Whether a text is the id of a built-in language model.
    virtual bool isBuiltinModel(const QString& id) = 0;
    // The quit sequence's first call: no new work starts from here on.
    virtual void prepareForTermination() = 0;
    // Waits for the engine's drain; calls `done` once, from any thread.
    virtual void shutdown(std::function<void()> done) = 0;
    // Makes the built-in model of a stored id ready, downloading its pack
    // when it is missing (the user asked for it); `status` hears the engine's
    // notes. Blocking: call it from a worker thread, never the main thread.
    // Throws the engine's error with its user sentence, or the cancellation
    // error when `stop` is requested.
    virtual void prepareModel(const QString& id, std::function<void(const QString&)> status, std::stop_token stop) = 0;
    // Starts a chat generation and returns at once; `done` runs once, on the
    // main thread. Main thread only.
    virtual void generateChat(ChatGeneration request, std::stop_token stop, ChatDone done) = 0;
    // The current built-in model a stored id stands for: retired ids map to
    // their successors, anything unknown to the default model. Any thread.
    virtual QString resolveBuiltinModel(const QString& storedID) = 0;
    // Whether the model a stored id stands for is on this computer, checked
    // against its pin. Blocking (it may read the model's files): call it from
    // a worker thread, never the main thread.
    virtual bool isBuiltinModelInstalled(const QString& storedID) = 0;
};

} // namespace qm
