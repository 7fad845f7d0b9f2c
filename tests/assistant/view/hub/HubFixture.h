// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AssistantHubViewModel.h"
#include "DelayedCall.h"
#include "assistant/view/messages/AssistantMessageRowModel.h"
#include "chat/AssistantStoreFixture.h"
#include "platform/InMemoryUserDefaults.h"

#include <chrono>
#include <functional>
#include <memory>

namespace qm::test {

// Puts the assistant hub's view model over the base fixture's chat store, with in-memory settings
// and a clock moved by hand. A test seeds chats into the repository, then calls makeHub() and
// startUp(), which pumps events until the hub reports that it is done. The hub owns its delayed
// call, but the call's State is shared with the fixture, so advance() can run work the hub has
// scheduled.
inline QDateTime at(const char* time)
{
    return QDateTime::fromString(QString::fromLatin1(time), Qt::ISODate);
}

// A delayed call that runs only when the test moves its time on.
class ManualDelayedCall final : public DelayedCall {
public:
    // Holds one pending call at most: due and work are set together and cleared together.
    struct State {
        std::chrono::milliseconds now{0};
        std::optional<std::chrono::milliseconds> due;
        std::function<void()> work;
    };
    explicit ManualDelayedCall(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    void start(std::chrono::milliseconds delay, std::function<void()> work) override
    {
        // A second start replaces the first: with a delay of 500, starting at 0 and again at 100
        // moves the due time from 500 to 600.
        m_state->due = m_state->now + delay;
        m_state->work = std::move(work);
    }
    void cancel() override
    {
        m_state->due.reset();
        m_state->work = nullptr;
    }
    static void advance(State& state, std::chrono::milliseconds by)
    {
        state.now += by;
        if (state.due && *state.due <= state.now) {
            // The due time and the work are taken out before the work runs, so work that calls
            // start() again keeps its new schedule. A call due at 500 does not run at 499.
            state.due.reset();
            if (auto work = std::exchange(state.work, nullptr))
                work();
        }
    }

private:
    std::shared_ptr<State> m_state;
};

// The chat screen's view model over a chat store in a temporary home, with
// in-memory settings and a manual instructions delay.
class HubFixture : public AssistantStoreFixture {
protected:
    InMemoryUserDefaults defaults;
    // This and the defaults are declared before the hub, so they are destroyed after it; the hub
    // is given a raw pointer to the defaults.
    std::shared_ptr<ManualDelayedCall::State> delay = std::make_shared<ManualDelayedCall::State>();
    std::unique_ptr<AssistantHubViewModel> hub;

    void makeHub(std::function<void(AssistantHubEnvironment&)> adjust = {})
    {
        AssistantHubEnvironment environment;
        environment.store = store.get();
        environment.defaults = &defaults;
        environment.instructionsDelay = std::make_unique<ManualDelayedCall>(delay);
        // Runs last, so a test can replace any of the values set above before the hub takes them.
        if (adjust)
            adjust(environment);
        hub = std::make_unique<AssistantHubViewModel>(std::move(environment));
    }
    void advance(std::chrono::milliseconds by) { ManualDelayedCall::advance(*delay, by); }
    // The presentation of the transcript's row at `index`.
    AssistantMessageRowModel* shownRow(int index) const
    {
        return hub->transcript()->index(index).data(AssistantTranscriptModel::RowRole).value<AssistantMessageRowModel*>();
    }

    // A stored chat with `count` alternating questions and answers.
    AssistantConversation seedChat(const QString& title, int count, const QDateTime& updatedAt)
    {
        AssistantConversation chat;
        chat.title = title;
        chat.createdAt = updatedAt;
        chat.updatedAt = updatedAt;
        repository->createConversation(chat);
        for (int i = 0; i < count; ++i) {
            AssistantMessage message;
            message.conversationID = chat.id;
            message.role = i % 2 == 0 ? AssistantMessageRole::user : AssistantMessageRole::assistant;
            message.text = QStringLiteral("Message %1").arg(i + 1);
            repository->appendMessage(message);
        }
        return chat;
    }
    void startUp()
    {
        bool done = false;
        hub->startUp([&done] { done = true; });
        ASSERT_TRUE(pumpUntil([&] { return done; }));
    }
};

} // namespace qm::test
