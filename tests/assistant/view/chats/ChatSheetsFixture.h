// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "../../chat/AssistantStoreFixture.h"

#include "assistant/AssistantPreparedAttachment.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include <QSignalSpy>

#include <optional>

namespace qm::test {

// A chat store over a temporary home, seeded with chats and files the way a
// person's chat history holds them.
class ChatSheetsFixture : public AssistantStoreFixture {
protected:
    // The language setting outlives a test, so it goes back to English here for whichever test
    // runs next.
    void TearDown() override
    {
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("en"));
        // The store goes before the main thread is drained, so what it left queued there runs out
        // now and not during a later test.
        store.reset();
        drainMainThread();
    }

    // Use the returned conversation, as file() and open() find the chat by its id. Each chat gets
    // the same creation time, so only `updatedAt` can put two chats in order.
    AssistantConversation chat(const QString& title, const char* updatedAt,
                               const std::optional<QString>& project = std::nullopt)
    {
        AssistantConversation conversation;
        conversation.title = title;
        conversation.project = project;
        conversation.createdAt = at("2026-01-01T00:00:00Z");
        conversation.updatedAt = at(updatedAt);
        return repository->createConversation(conversation);
    }

    AssistantAttachment file(const AssistantConversation& conversation, const QString& name, const char* createdAt,
                             AssistantAttachmentKind kind = AssistantAttachmentKind::document)
    {
        AssistantPreparedAttachment prepared;
        prepared.attachment.conversationID = conversation.id;
        prepared.attachment.displayName = name;
        prepared.attachment.kind = kind;
        // A SHA-256 in hex has 64 characters. Each file gets the same one, so tests must tell
        // files apart by id or name, not by digest.
        prepared.attachment.sha256 = QString(64, QLatin1Char('c'));
        // The path is built from the attachment's own id, which keeps it distinct even though the
        // digests are equal.
        prepared.attachment.extractedTextRelativePath =
            prepared.attachment.id.toString(QUuid::WithoutBraces) + QStringLiteral(".txt");
        prepared.attachment.createdAt = at(createdAt);
        prepared.extractedText = QStringLiteral("Text of ") + name;
        return repository->importAttachment(prepared, nullptr);
    }

    // Loads the store and opens `conversation`.
    void open(const AssistantConversation& conversation)
    {
        load();
        select(conversation.id);
    }

    // Writes the shared setting, which TearDown() puts back to English.
    static void setLanguage(const char* code)
    {
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromLatin1(code));
    }
};

} // namespace qm::test
