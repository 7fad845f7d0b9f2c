// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"
#include "llm/ResourceLimits.h"
#include "models/LanguageModelPacks.h"
#include "models/NativeWorkLifecycle.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace qm {

class LlmRuntime;
class LocalResourceCoordinator;

// What the language-model engine is built over; tests pass doubles.
struct MLXEngineDependencies {
    std::shared_ptr<LlmRuntime> runtime;
    std::shared_ptr<LocalResourceCoordinator> resources;
    Clock* clock = &Clock::system();
    std::function<ResourceLimits()> limits = &ResourceLimits::current;
    // The pack's file on this computer, checked against its pin or receipt;
    // none when it is not installed. Nothing else reaches the loader.
    std::function<std::optional<QString>(const LanguageModelPack&)> installedFile;
    // Fetches and verifies the pack (user-started loads only), reporting
    // fractions; returns the file. Empty: this build cannot download.
    std::function<QString(const LanguageModelPack&, std::function<void(double)>, std::stop_token)> download;
    std::function<qint64()> idleUnloadMinutes = [] { return qint64(10); };
    std::function<bool()> thinkingSetting = [] { return false; };
    // Records the engine's state for product health: engine, state, code.
    std::function<void(const QString&, const QString&, const QString&)> recordEngineState;
    NativeWorkLifecycle::TaskStarter startTask; // empty: the lifecycle's own pool
};

} // namespace qm
