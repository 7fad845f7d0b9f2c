// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <functional>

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
};

} // namespace qm
