// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/chat/AssistantPendingSend.h"
#include "base/Clock.h"
#include "llm/BuiltinModel.h"

#include <QString>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace qm {

class AdaptiveSetupControl;
class AssistantStore;
class LanguageModelControl;

// The built-in model behind an ordinary answer: a turn held while the
// adaptive setup has not settled which models are on this computer, the
// user's consent to download the model when it is missing, and the check an
// answer's worker makes before the agent runs. Main thread.
class AssistantModelConsent {
public:
    // A download of the built-in model waiting for the user's consent.
    struct BuiltInModelConsent {
        QUuid id;
        QString modelLabel;
        QString sizeText;
        friend bool operator==(const BuiltInModelConsent&, const BuiltInModelConsent&) = default;
    };

    explicit AssistantModelConsent(AssistantStore& store);
    ~AssistantModelConsent();

    // What the checks reach. Each may stay unset (a test of one step): no
    // language model means no engine check, no adaptive setup means the
    // inventory counts as settled. The adaptive setup is asked for at each
    // use, since the application may hand over another after wiring.
    void setLanguageModel(std::shared_ptr<LanguageModelControl> languageModel) { m_languageModel = std::move(languageModel); }
    void setAdaptiveSetup(std::function<std::shared_ptr<AdaptiveSetupControl>()> adaptiveSetup) { m_adaptiveSetup = std::move(adaptiveSetup); }
    void setAdaptiveSetup(std::shared_ptr<AdaptiveSetupControl> adaptiveSetup)
    {
        m_adaptiveSetup = [adaptiveSetup] { return adaptiveSetup; };
    }
    // The clock the inventory wait's time limit runs on (tests move it).
    void setWaitClock(Clock* clock) { m_waitClock = clock; }

    const std::optional<BuiltInModelConsent>& pendingModelDownload() const { return m_pendingModelDownload; }
    bool isWaitingForModelInventory() const { return m_waitingForModelInventory; }
    bool builtInDownloadApproved() const { return m_builtInDownloadApproved; }

    // A turn that needs no research: held for the inventory when the setup
    // has not settled, parked for consent when the model is missing, else
    // handed to the store's answer task.
    void sendOrdinaryTurn(const AssistantPendingSend& pending);
    void approveModelDownload();
    void declineModelDownload();
    // Stop, a chat change and quitting end a held turn; a chat change also
    // drops an open consent.
    void cancelInventoryWait();
    void dropPendingDownload();

    // The engine check of an answer's worker, made on the main thread: the
    // chosen model must have a file here and be installed, or be approved
    // for download, which this load then fetches. None without a language model.
    std::function<void(std::stop_token)> builtInEngineCheck() const;

    // The download question for a missing model: a new id, its name and its
    // download size.
    static BuiltInModelConsent builtInModelConsent(BuiltinModel model);
    // The model the settings choose for answers.
    static BuiltinModel chosenModel();

    static constexpr std::chrono::seconds inventoryWaitLimit{60};

private:
    struct InventoryWait;
    bool isInventorySettled() const;
    void waitForModelInventory(const AssistantPendingSend& pending);
    void endInventoryWait(quint64 generation, const AssistantPendingSend& pending);
    void sendPastInventory(const AssistantPendingSend& pending);
    void parkForModelDownload(const AssistantPendingSend& pending, BuiltinModel model);
    static void prepareBuiltInEngine(LanguageModelControl& languageModel, BuiltinModel model, bool approved,
                                     std::stop_token token);
    std::shared_ptr<AdaptiveSetupControl> adaptiveSetup() const { return m_adaptiveSetup ? m_adaptiveSetup() : nullptr; }

    AssistantStore& m_store;
    std::shared_ptr<LanguageModelControl> m_languageModel;
    std::function<std::shared_ptr<AdaptiveSetupControl>()> m_adaptiveSetup;
    Clock* m_waitClock = &Clock::system();
    std::shared_ptr<InventoryWait> m_inventoryWait;
    quint64 m_sendGeneration = 0;
    bool m_waitingForModelInventory = false;
    bool m_builtInDownloadApproved = false;
    std::optional<AssistantPendingSend> m_queuedModelDownloadSend;
    std::optional<BuiltInModelConsent> m_pendingModelDownload;
};

} // namespace qm
