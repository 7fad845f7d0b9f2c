// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AssistantStartStore.h"

#include <QStringList>

#include <utility>

namespace qm::test {

// A chat store whose chats, selection and draft the test sets. Imports are
// recorded in `imported` and end at once unless `holdImports` keeps them
// for `finishImports`, as the real store answers one file at a time.
class FakeAssistantStartStore final : public AssistantStartStore {
public:
    std::vector<AssistantConversation> chats;
    std::optional<QUuid> selected;
    bool generating = false;
    QString composer;
    QStringList imported;
    QStringList errors;
    QList<QUuid> selections;
    bool holdImports = false;
    std::vector<std::function<void()>> heldImports;

    std::vector<AssistantConversation> conversations() const override { return chats; }
    std::optional<QUuid> selectedConversationID() const override { return selected; }
    bool isGenerating() const override { return generating; }
    void selectConversation(const QUuid& id) override
    {
        selections << id;
        selected = id;
        emit changed();
    }
    QString draft() const override { return composer; }
    void setDraft(const QString& text) override
    {
        composer = text;
        emit changed();
    }
    void importAttachment(const QString& path, std::function<void()> done) override
    {
        imported << path;
        if (holdImports)
            heldImports.push_back(std::move(done));
        else if (done)
            done();
    }
    void setErrorMessage(const QString& message) override { errors << message; }

    void finishImports()
    {
        for (auto& done : std::exchange(heldImports, {}))
            done();
    }
    // Announces a change made to the fields.
    void publish() { emit changed(); }
};

} // namespace qm::test
