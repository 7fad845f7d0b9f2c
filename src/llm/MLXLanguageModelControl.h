// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/LanguageModelControl.h"
#include "models/adaptive/AdaptiveModelID.h"

#include <functional>
#include <mutex>

namespace qm {

class MLXEngine;
struct LanguageModelPack;

// The engine as the settings store, the quit sequence and research reach it.
class MLXLanguageModelControl final : public LanguageModelControl {
public:
    // Whether a pack's file is on this computer and passes its check; blocking.
    using PackInstalled = std::function<bool(const LanguageModelPack&)>;

    explicit MLXLanguageModelControl(MLXEngine& engine, PackInstalled packInstalled = {});

    void unload() override;
    bool isBuiltinModel(const QString& id) override;
    void prepareForTermination() override;
    void shutdown(std::function<void()> done) override;
    void prepareModel(const QString& id, std::function<void(const QString&)> status, std::stop_token stop) override;
    void generateChat(ChatGeneration request, std::stop_token stop, ChatDone done) override;
    QString resolveBuiltinModel(const QString& storedID) override;
    bool isBuiltinModelInstalled(const QString& storedID) override;

    // The adaptive setup's inventory of its last verified scan (empty while
    // none is verified), which the installation check asks first. Any thread.
    void setVerifiedInventory(AdaptiveModelIDs installed);

private:
    MLXEngine& m_engine;
    PackInstalled m_packInstalled;
    mutable std::mutex m_inventoryMutex;
    AdaptiveModelIDs m_verifiedInventory;
};

} // namespace qm
