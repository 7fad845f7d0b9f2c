// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "../AssistantRepositoryFixture.h"
#include "assistant/chat/AssistantStore.h"
#include "support/EventLoop.h"

#include <memory>

namespace qm::test {

// The answer-task hooks the tests set are on the store's answer progress.
using StoreUnderTest = AssistantStore;

// The chat store's file steps, whose n-th removal of a folder fails.
class CountedRemovals : public FailingChatFileOperations {
public:
    int failingRemovalNumber = 0;
    void removeTree(const QString& path) override
    {
        if (++m_removals == failingRemovalNumber)
            throw std::runtime_error("removal refused");
        FailingChatFileOperations::removeTree(path);
    }

private:
    int m_removals = 0;
};

// A chat store in a temporary home with the controller over it.
class AssistantStoreFixture : public AssistantRepositoryFixture {
protected:
    std::shared_ptr<CountedRemovals> files = std::make_shared<CountedRemovals>();
    std::unique_ptr<StoreUnderTest> store;

    AssistantStoreFixture()
    {
        AssistantRepository::Options options;
        options.root = root;
        options.files = files;
        options.now = [this] { return clock; };
        repository = std::make_unique<AssistantRepository>(std::move(options));
        store = makeStore();
    }

    std::unique_ptr<StoreUnderTest> makeStore()
    {
        auto made = std::make_unique<StoreUnderTest>(*repository);
        made->setClock([this] { return clock; });
        return made;
    }

    // Runs `operation` with a completion and waits for it.
    void await(const std::function<void(std::function<void()>)>& operation)
    {
        bool finished = false;
        operation([&finished] { finished = true; });
        ASSERT_TRUE(pumpUntil([&] { return finished; }));
    }
    bool awaitBool(const std::function<void(std::function<void(bool)>)>& operation)
    {
        std::optional<bool> answer;
        operation([&answer](bool value) { answer = value; });
        EXPECT_TRUE(pumpUntil([&] { return answer.has_value(); }));
        return answer.value_or(false);
    }
    void load()
    {
        await([this](auto done) { store->load(done); });
    }
    void select(const QUuid& id)
    {
        await([this, id](auto done) { store->selectConversation(id, done); });
    }
    void create(const QString& title = QStringLiteral("New chat"))
    {
        await([this, title](auto done) { store->createConversation(title, std::nullopt, QString(), done); });
    }
    QStringList listedTitles() const
    {
        QStringList titles;
        for (const auto& conversation : store->conversations())
            titles << conversation.title;
        return titles;
    }
};

} // namespace qm::test
