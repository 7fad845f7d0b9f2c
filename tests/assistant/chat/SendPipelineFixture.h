// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AssistantStoreFixture.h"
#include "base/Clock.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "support/fakes/FakeAdaptiveSetupControl.h"
#include "support/fakes/FakeLanguageModelControl.h"
#include "support/fakes/FakeProductHealthControl.h"

#include <atomic>

namespace qm::test {

// The chat store with what sending reaches: an adaptive setup whose phase the
// test sets, a language model whose installed models it lists, product health
// that keeps every event, a wait clock it moves, and an agent turn that
// answers "Answered." and counts its runs.
class SendPipelineFixture : public AssistantStoreFixture {
protected:
    // Shared with the store through wire(), so a test can change a fake after wiring and the store
    // meets the new state.
    std::shared_ptr<FakeAdaptiveSetupControl> adaptive = std::make_shared<FakeAdaptiveSetupControl>();
    std::shared_ptr<FakeLanguageModelControl> languageModel = std::make_shared<FakeLanguageModelControl>();
    std::shared_ptr<FakeProductHealthControl> health = std::make_shared<FakeProductHealthControl>();
    ManualClock waitClock;
    // Atomic, so the count stays right even if the turn runs on another thread than the one
    // reading it.
    std::atomic<int> turns = 0;

    // Starts from a state in which nothing holds a message back: setup is ready, its inventory is
    // verified, and the selected model is among the installed ones. The model id must be the same
    // string in the setting and in the list.
    SendPipelineFixture()
    {
        SettingsKeys::builtinLLMModelRaw.write(UserDefaults::standard(), u"gemma4-e2b-4bit"_qs);
        SettingsKeys::showModelNames.write(UserDefaults::standard(), false);
        adaptive->published.phase = AdaptiveSetupControl::Phase::ready;
        adaptive->published.hasVerifiedInventory = true;
        languageModel->installedModels = {u"gemma4-e2b-4bit"_qs};
        wire(*store);
    }
    // The store goes first because it holds the address of waitClock and a run that captures this,
    // and the members here are destroyed before the base class would release it. The settings are
    // shared by the process, so they are put back for whatever runs next.
    ~SendPipelineFixture() override
    {
        store.reset();
        SettingsKeys::builtinLLMModelRaw.write(UserDefaults::standard(), u"gemma4-e2b-4bit"_qs);
        SettingsKeys::showModelNames.write(UserDefaults::standard(), false);
    }

    // Takes any store, so a second one can be wired to the same fakes. That store must not outlive
    // the fixture, whose clock and counter it uses.
    void wire(AssistantStore& target)
    {
        target.modelConsent().setAdaptiveSetup(adaptive);
        target.modelConsent().setLanguageModel(languageModel);
        target.telemetry().setProductHealth(health);
        target.modelConsent().setWaitClock(&waitClock);
        target.setAnswerRun([this](AssistantAgentHost&, const AssistantAgent::Request&, std::stop_token) {
            ++turns;
            AssistantAgentResult result;
            result.text = u"Answered."_qs;
            return result;
        });
    }
    // Replaces the pending attachments too: a call with text alone clears those set before.
    void type(const QString& text, std::vector<QUuid> attachments = {})
    {
        store->setDraft(text);
        store->setPendingAttachmentIDs(std::move(attachments));
    }
    // Looks at the last message alone, and is false for an empty chat or while a turn is still
    // running.
    bool answered() const
    {
        return !store->isGenerating() && !store->messages().empty() &&
               store->messages().back().status == AssistantMessageStatus::complete;
    }
    // Keeps the order in which the events were recorded; an unknown name gives an empty list.
    QList<FakeProductHealthControl::Event> eventsNamed(const QString& name) const
    {
        QList<FakeProductHealthControl::Event> named;
        for (const auto& event : health->events)
            if (std::get<0>(event) == name)
                named.append(event);
        return named;
    }
};

} // namespace qm::test
