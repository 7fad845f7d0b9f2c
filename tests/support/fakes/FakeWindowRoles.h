// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/AssistantChatControl.h"
#include "core/roles/AssistantModelInventory.h"
#include "core/roles/ChannelSubscriptionsControl.h"
#include "core/roles/LibraryEditingControl.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace qm::test {

// Subscriptions whose list and flags the test sets; checks and removals are
// recorded, and a removal takes the rows out as the store would.
class FakeChannelSubscriptionsControl final : public ChannelSubscriptionsControl {
public:
    void addSubscription(const QString& title, const QUrl& url) override
    {
        added << title + QLatin1Char(' ') + url.toString();
    }
    QList<ChannelSubscription> subscriptions() override { return subs; }
    bool isChecking() override { return checking; }
    std::optional<QString> lastError() override { return error; }
    void check(const QUuid& id) override { checked << id; }
    void unsubscribe(const QUuid& id) override
    {
        unsubscribed << id;
        subs.removeIf([&id](const ChannelSubscription& sub) { return sub.id == id; });
        emit changed();
    }
    // Changes the state as the test's function says and tells the observers.
    template <typename Change>
    void update(Change change)
    {
        change(*this);
        emit changed();
    }

    QStringList added;
    QList<ChannelSubscription> subs;
    bool checking = false;
    std::optional<QString> error;
    QList<QUuid> checked;
    QList<QUuid> unsubscribed;
};

// An assistant store whose flags the test sets; created chats are recorded,
// and `failure` makes the next creation fail with that description.
class FakeAssistantChatControl final : public AssistantChatControl {
public:
    QString draft() override { return m_draft; }
    void setDraft(const QString& text) override
    {
        m_draft = text;
        emit changed();
    }
    bool isGenerating() override { return generating; }
    bool isReadyForInput() override { return ready && !changing; }
    bool isChangingConversation() override { return changing; }
    void setChangingConversation(bool value) override
    {
        changing = value;
        emit changed();
    }
    void setErrorMessage(const CausedFailure& failure) override { errorMessage = failure; }
    int submits = 0;
    void submitDraft() override { ++submits; }
    void createConversation(const QString& title, std::function<void(std::optional<CausedFailure>)> done) override
    {
        if (!failure)
            created << title;
        if (holdCompletion)
            heldCompletion = [done, answer = failure] { done(answer); };
        else
            done(failure);
    }

    QString m_draft;
    bool generating = false;
    bool ready = true;
    bool changing = false;
    CausedFailure errorMessage;
    std::optional<CausedFailure> failure;
    QStringList created;
    // The chat store answers later, when the test runs `heldCompletion`.
    bool holdCompletion = false;
    std::function<void()> heldCompletion;
};

class FakeLibraryEditingControl final : public LibraryEditingControl {
public:
    bool isEditing() override { return editing; }
    void setEditing(bool value)
    {
        editing = value;
        emit changed();
    }
    bool editing = false;
};

class FakeAssistantModelInventory final : public AssistantModelInventory {
public:
    std::vector<RoleLine> roleLines() override { return lines; }
    bool isLanguageModelDownloading() override { return downloading; }
    void setLines(std::vector<RoleLine> value)
    {
        lines = std::move(value);
        emit changed();
    }
    std::vector<RoleLine> lines;
    bool downloading = false;
};

} // namespace qm::test
