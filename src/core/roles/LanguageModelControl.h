// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <QString>

#include <functional>
#include <stop_token>

namespace qm {

// The in-process language-model engine, as the settings store and the quit
// sequence reach it.
class LanguageModelControl : public FeatureRole {
public:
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
};

} // namespace qm
