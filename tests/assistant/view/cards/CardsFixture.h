// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AssistantNoticeCardsModel.h"
#include "chat/SendPipelineFixture.h"
#include "resources/LocalResourceCoordinatorError.h"
#include "core/Localization.h"
#include "support/fakes/FakeHelpWindowControl.h"
#include "ui/QuillmarshStatusTone.h"

#include <memory>

namespace qm::test {

inline constexpr qint64 gibibyte = qint64(1) << 30;

// The notices' view model over a chat store that sends through a language
// model the test controls (the built-in model starts out installed), with
// technical names hidden and the interface in English.
class CardsFixture : public SendPipelineFixture {
protected:
    std::shared_ptr<FakeHelpWindowControl> help = std::make_shared<FakeHelpWindowControl>();
    std::unique_ptr<AssistantNoticeCardsModel> notices;

    CardsFixture()
    {
        language("en");
        notices = std::make_unique<AssistantNoticeCardsModel>(*store, UserDefaults::standard());
        notices->setHelpWindow(help);
        load();
    }
    ~CardsFixture() override
    {
        notices.reset();
        language("en");
    }

    static void language(const char* code)
    {
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QString::fromLatin1(code));
    }
    static void showModelNames(bool shown) { SettingsKeys::showModelNames.write(UserDefaults::standard(), shown); }

    // Sends a message with the built-in model missing and waits for the consent.
    void askWithoutTheModel(const QString& text = u"Summarise my week"_qs)
    {
        languageModel->installedModels.clear();
        type(text);
        store->submitDraft();
        ASSERT_TRUE(QM_PUMP_UNTIL(store->modelConsent().pendingModelDownload().has_value()));
    }

    // A turn that fails because the model needs `required` bytes and only
    // `available` are free; waits for the failed answer.
    void failForMemory(quint64 required, quint64 available)
    {
        const LocalResourceCoordinatorError budget =
            LocalResourceCoordinatorError::insufficientBudget({required, available, 0, 0});
        store->setAnswerRun([budget](AssistantAgentHost&, const AssistantAgent::Request&,
                                     std::stop_token) -> AssistantAgentResult { throw budget; });
        failTurn();
    }
    void failTurn()
    {
        const std::size_t before = store->messages().size();
        type(u"How long is the river?"_qs);
        store->submitDraft();
        ASSERT_TRUE(QM_PUMP_UNTIL(!store->isGenerating() && store->messages().size() == before + 2));
        ASSERT_EQ(store->messages().back().status, AssistantMessageStatus::failed);
    }

    // An agent action waiting for approval, as the agent publishes one.
    static AssistantToolProposal agentAction(const char* tool, AssistantToolRisk risk, std::optional<QString> target,
                                             bool overwrites = false)
    {
        AssistantToolProposal proposal;
        proposal.kind = AssistantToolKind::agentAction;
        proposal.title = u"Allow write_file?"_qs;
        proposal.detail = u"Create or replace a text file.\n\npath: ~/notes.md"_qs;
        proposal.agentCall = AssistantToolCall{QString::fromLatin1(tool), {{u"path"_qs, u"~/notes.md"_qs}}};
        proposal.agentRisk = risk;
        proposal.agentTarget = std::move(target);
        proposal.agentTargetOverwrites = overwrites;
        return proposal;
    }
};

} // namespace qm::test
