// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AssistantStoreFixture.h"
#include "research/ResearchStoreFixture.h"
#include "research/store/ResearchScanRunner.h"

#include "assistant/repository/ResearchRepositoryOriginals.h"
#include "assistant/research/LiveResearchStoreOperations.h"
#include "base/MainThread.h"
#include "translation/engine/Server.h"

#include "support/EventLoop.h"

#include <QFile>

#include <atomic>

namespace qm::test {

// The chat store's file steps, counting the writes of message records.
class CountingChatFiles : public FailingChatFileOperations {
public:
    std::atomic<int> messageWrites{0};
    void write(const QString& path, const QByteArray& contents) override
    {
        if (path.contains(QStringLiteral("/messages/")))
            ++messageWrites;
        FailingChatFileOperations::write(path, contents);
    }
};

// The chat controller over a chat store in one temporary home and the real
// research store in another, with two research sources: "Field notes" (three
// rivers) and "Letters" (none).
class AssistantStoreResearchFixture : public ResearchStoreFixture {
protected:
    QTemporaryDir chatHome;
    QDateTime chatClock = QDateTime::fromString(QStringLiteral("2026-03-01T10:00:00Z"), Qt::ISODate);
    std::shared_ptr<CountingChatFiles> chatFiles = std::make_shared<CountingChatFiles>();
    std::unique_ptr<AssistantRepository> chats;
    std::unique_ptr<LiveResearchStoreOperations> operations;
    std::unique_ptr<ResearchRepositoryOriginals> originals;
    std::unique_ptr<StoreUnderTest> chat;
    ResearchSource notes;
    ResearchSource letters;
    ResearchStore::Dependencies storeDependencies;
    bool holdModel = false;
    std::vector<std::function<void()>> heldReplies;

    void SetUp() override
    {
        notes = sourceNumbered(1, QStringLiteral("The river bends. A river floods. Another River."));
        notes.bibliography.title = QStringLiteral("Field notes");
        letters = sourceNumbered(2, QStringLiteral("Dear friend, the lake is calm."));
        letters.bibliography.title = QStringLiteral("Letters");
        repository->saveSource(notes);
        repository->saveSource(letters);
        ResearchStore::Dependencies deps = dependencies();
        deps.modelResolver = [](std::stop_token, ResearchStore::Completion<ResearchStore::Server> done) {
            done({TranslationEngine::builtInServer(QStringLiteral("river-model")), nullptr});
        };
        // The scan's model names the first passage of every part; while
        // `holdModel` is on its replies wait in `heldReplies`.
        deps.configuredCompletion = [this](const QString&, const QString&, const ResearchStore::Server&,
                                           const ResearchStore::CompletionPolicy&, std::stop_token,
                                           ResearchStore::Completion<QString> done) {
            const QString reply = QStringLiteral(
                R"({"evidence":[{"first":"P1","last":"P1","relation":"direct","reason":"rivers"}]})");
            auto answer = [done = std::move(done), reply] { done({reply, nullptr}); };
            if (holdModel)
                heldReplies.push_back(std::move(answer));
            else
                postToMainThread(std::move(answer));
        };
        storeDependencies = deps;
        makeStore(std::move(deps));
        load();
        operations = std::make_unique<LiveResearchStoreOperations>(*store);
        originals = std::make_unique<ResearchRepositoryOriginals>(*repository);
        AssistantRepository::Options options;
        options.root = chatHome.path() + QStringLiteral("/assistant/v1");
        options.files = chatFiles;
        options.now = [this] { return chatClock; };
        chats = std::make_unique<AssistantRepository>(std::move(options));
        makeChatStore();
    }

    void makeChatStore()
    {
        chat = std::make_unique<StoreUnderTest>(*chats, *operations, originals.get());
        chat->setClock([this] { return chatClock; });
    }
    // The research store opened again over what its folder holds now, and a
    // new chat store over it.
    void reopenResearch()
    {
        chat.reset();
        store.reset();
        makeStore(storeDependencies);
        load();
        operations = std::make_unique<LiveResearchStoreOperations>(*store);
        makeChatStore();
    }

    void TearDown() override
    {
        // Background saves end before the folders go.
        chat.reset();
        drainMainThread();
    }

    void await(const std::function<void(std::function<void()>)>& operation)
    {
        bool finished = false;
        operation([&finished] { finished = true; });
        ASSERT_TRUE(QM_PUMP_UNTIL(finished));
    }
    void loadChats()
    {
        await([this](auto done) { chat->load(done); });
    }
    AssistantConversation selected() const { return chat->selectedConversation().value(); }
    // The selected chat as the disk holds it.
    AssistantConversation storedSelected() const
    {
        for (const auto& listed : chats->listConversations())
            if (listed.id == chat->selectedConversationUuid())
                return listed;
        ADD_FAILURE() << "the selected chat is not stored";
        return {};
    }

    // An attachment stored in the selected chat: a document with `text`, or
    // an image; the store sees it once the chat is opened again.
    QUuid storeAttachment(AssistantAttachmentKind kind, const QString& text = QStringLiteral("Rivers and lakes."))
    {
        AssistantPreparedAttachment prepared;
        prepared.attachment.id = QUuid::createUuid();
        prepared.attachment.conversationID = chat->selectedConversationUuid();
        prepared.attachment.displayName = kind == AssistantAttachmentKind::document ? QStringLiteral("notes.txt")
                                                                                    : QStringLiteral("scan.png");
        prepared.attachment.kind = kind;
        prepared.attachment.sha256 = QString(64, QLatin1Char('b'));
        prepared.attachment.extractedTextRelativePath =
            prepared.attachment.id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".txt");
        prepared.attachment.createdAt = chatClock;
        prepared.attachment.note = QStringLiteral("Text extracted locally.");
        prepared.extractedText = text;
        return chats->importAttachment(prepared, nullptr).id;
    }
    // Opens the selected chat again, so that it shows what the disk holds.
    void reopen()
    {
        const QUuid id = chat->selectedConversationUuid();
        await([this](auto done) { chat->createConversation(QStringLiteral("Other"), std::nullopt, QString(), done); });
        await([this, id](auto done) { chat->selectConversation(id, done); });
    }
    // A saved research over `sources` holding one included passage, and the
    // stores opened again over it.
    ResearchDossier savedResearch(const std::vector<ResearchSource>& sources)
    {
        ResearchDossier dossier = researchDossier(sources);
        ResearchEvidence passage;
        passage.id = QUuid::createUuid();
        passage.sourceID = sources.front().id;
        passage.quote = QStringLiteral("river");
        passage.startUTF16Offset = 4;
        passage.endUTF16Offset = 9;
        passage.reason = QStringLiteral("rivers");
        dossier.evidence.push_back(passage);
        repository->saveDossier(dossier);
        reopenResearch();
        return dossier;
    }
    // Keeps the research store busy: a collection over the notes whose model
    // replies wait until `releaseResearch`.
    void occupyResearch()
    {
        holdModel = true;
        bool created = false;
        store->createResearch(QStringLiteral("Rivers"), QStringLiteral("Rivers in the notes"), {notes.id},
                              [&](bool) { created = true; });
        ASSERT_TRUE(QM_PUMP_UNTIL(created));
        store->scans().start(false);
        ASSERT_TRUE(QM_PUMP_UNTIL(!heldReplies.empty()));
        ASSERT_TRUE(store->isBusy());
    }
    void releaseResearch()
    {
        holdModel = false;
        for (auto& reply : std::exchange(heldReplies, {}))
            reply();
        ASSERT_TRUE(QM_PUMP_UNTIL(!store->isBusy()));
    }
    // A stored question with `attachments`, then the chat opened again.
    void storeQuestion(const std::vector<QUuid>& attachments)
    {
        AssistantMessage question;
        question.conversationID = chat->selectedConversationUuid();
        question.role = AssistantMessageRole::user;
        question.text = QStringLiteral("What about the rivers?");
        question.createdAt = chatClock;
        question.attachmentIDs = attachments;
        chats->appendMessage(question);
    }
};

} // namespace qm::test
