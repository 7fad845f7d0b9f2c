// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AssistantAttachmentActions.h"
#include "AssistantComposerModel.h"
#include "assistant/AssistantPreparedAttachment.h"
#include "chat/AssistantStoreFixture.h"
#include "base/CancellationError.h"
#include "platform/InMemoryUserDefaults.h"

#include <QImage>
#include <QTemporaryDir>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace qm::test {

// The composer's model and the attachment actions over a chat store in a
// temporary home with one open chat; attachments are stored in the chat and
// made pending as a test needs them.
class ComposerFixture : public AssistantStoreFixture {
protected:
    InMemoryUserDefaults defaults;
    QTemporaryDir pictures;
    std::unique_ptr<AssistantComposerModel> composer;
    std::unique_ptr<AssistantAttachmentActions> actions;
    std::vector<QString> deletionRequests;

    void SetUp() override
    {
        load();
        create();
        composer = std::make_unique<AssistantComposerModel>(*store);
        actions = std::make_unique<AssistantAttachmentActions>(*store, defaults);
        actions->setDeletionRequest([this](const QString& id) { deletionRequests.push_back(id); });
    }

    // A stored attachment of the open chat; an image with `withImage` keeps
    // a copy of its picture.
    QUuid storeAttachment(const QString& name, AssistantAttachmentKind kind, bool withImage = false)
    {
        AssistantPreparedAttachment prepared;
        prepared.attachment.conversationID = store->selectedConversationUuid();
        prepared.attachment.displayName = name;
        prepared.attachment.kind = kind;
        prepared.attachment.sha256 = QString(64, QLatin1Char('d'));
        const QString stem = prepared.attachment.id.toString(QUuid::WithoutBraces);
        prepared.attachment.extractedTextRelativePath = stem + QStringLiteral(".txt");
        prepared.extractedText = QStringLiteral("Reeds along the marsh.");
        if (withImage) {
            QImage picture(8, 8, QImage::Format_RGB32);
            picture.fill(Qt::white);
            const QString path = pictures.path() + u'/' + stem + QStringLiteral(".png");
            EXPECT_TRUE(picture.save(path));
            prepared.attachment.imageRelativePath = stem + QStringLiteral(".png");
            prepared.sourceImageURL = path;
        }
        return repository->importAttachment(prepared, nullptr).id;
    }
    // The attachments made pending in this order, after the chat is opened
    // again so that the store holds them.
    void pend(const std::vector<QUuid>& ids)
    {
        const QUuid chat = store->selectedConversationUuid();
        create(QStringLiteral("Other"));
        select(chat);
        store->setPendingAttachmentIDs(ids);
    }
    static QString text(const QUuid& id) { return id.toString(QUuid::WithoutBraces); }
public:
    // An answer that is written until it is stopped.
    static AssistantStore::AnswerRun answerUntilStopped()
    {
        auto gate = std::make_shared<std::pair<std::mutex, std::condition_variable_any>>();
        return [gate](AssistantAgentHost&, const AssistantAgent::Request&, std::stop_token token) -> AssistantAgentResult {
            std::unique_lock lock(gate->first);
            gate->second.wait(lock, token, [] { return false; });
            throw CancellationError();
        };
    }
};

} // namespace qm::test
