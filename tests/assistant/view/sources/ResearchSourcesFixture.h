// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "../../AssistantRepositoryFixture.h"
#include "assistant/chat/AssistantStore.h"
#include "assistant/repository/ResearchOriginalStore.h"
#include "assistant/research/FakeResearchStore.h"
#include "support/EventLoop.h"

#include <memory>

namespace qm::test {

// The busy cases set the chat store's answer state through its answer progress.
using SourcesStoreUnderTest = AssistantStore;

// The research repository as far as a chat attachment that is also a
// research source needs it.
class MemoryResearchOriginals : public ResearchOriginalStore {
public:
    std::optional<ResearchSource> sourceForOriginal(const QString&, const QString&) override { return std::nullopt; }
    QString saveOriginal(const QString&, const QUuid& id, const QString&) override
    {
        return QStringLiteral("originals/") + id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".txt");
    }
    void saveSource(const ResearchSource&) override {}
    std::optional<QString> originalURL(const ResearchSource&) override { return std::nullopt; }
};

// A chat store in a temporary home over a research library in memory with
// three sources ("Field notes" by Ada Byron, "Letters", and one whose title
// is blank) and one saved collection over the first two, with one chat
// selected.
class ResearchSourcesFixture : public AssistantRepositoryFixture {
protected:
    FakeResearchStore research;
    MemoryResearchOriginals originals;
    std::unique_ptr<SourcesStoreUnderTest> store;
    ResearchSource notes = source(QStringLiteral("Field notes"), QStringLiteral("Ada Byron"), QStringLiteral("notes.txt"));
    ResearchSource letters = source(QStringLiteral("Letters"), QString(), QStringLiteral("letters.txt"));
    ResearchSource untitled = source(QStringLiteral(" \n\t"), QString(), QStringLiteral("scan-0041.pdf"));
    ResearchDossier rivers;

    static ResearchSource source(const QString& title, const QString& author, const QString& fileName)
    {
        ResearchSource made;
        made.id = QUuid::createUuid();
        made.displayName = fileName;
        made.text = QStringLiteral("The river bends.");
        made.bibliography.title = title;
        made.bibliography.author = author;
        return made;
    }

    void SetUp() override
    {
        rivers.id = QUuid::createUuid();
        rivers.title = QStringLiteral("Rivers in the valley");
        rivers.topic = QStringLiteral("Where do the rivers flood?");
        rivers.sourceIDs = {notes.id, letters.id};
        for (bool included : {true, false, true}) {
            ResearchEvidence passage;
            passage.id = QUuid::createUuid();
            passage.sourceID = notes.id;
            passage.quote = QStringLiteral("The river bends.");
            passage.isIncluded = included;
            rivers.evidence.push_back(passage);
        }
        research.sourceList = {notes, letters, untitled};
        research.dossierList = {rivers};
        store = std::make_unique<SourcesStoreUnderTest>(*repository, research, &originals);
        store->setClock([this] { return clock; });
        await([this](auto done) { store->load(done); });
        await([this](auto done) {
            store->createConversation(QStringLiteral("Rivers"), std::nullopt, QString(), done);
        });
    }
    void TearDown() override
    {
        store.reset();
        drainMainThread();
    }

    void await(const std::function<void(std::function<void()>)>& operation)
    {
        bool finished = false;
        operation([&finished] { finished = true; });
        ASSERT_TRUE(QM_PUMP_UNTIL(finished));
    }
    AssistantConversation selected() const { return store->selectedConversation().value(); }
    // The selected chat as the disk holds it.
    AssistantConversation stored() const
    {
        for (const auto& listed : repository->listConversations())
            if (listed.id == store->selectedConversationUuid())
                return listed;
        ADD_FAILURE() << "the selected chat is not stored";
        return {};
    }
    // The selected chat with these research settings, on disk and in the store.
    void settle(std::optional<std::vector<QUuid>> sources, std::optional<QUuid> dossier,
                std::optional<AssistantResearchMode> mode = std::nullopt)
    {
        AssistantConversation changed = selected();
        changed.researchSourceIDs = std::move(sources);
        changed.researchDossierID = dossier;
        changed.researchMode = mode;
        repository->saveConversation(changed);
        await([this](auto done) { store->answerProgress().refreshConversationList(done); });
    }
    // A document attached to the selected chat, a research source too when
    // `researchSource` is given; the chat is opened again to show it.
    QUuid attach(const QString& name, std::optional<QUuid> researchSource = std::nullopt)
    {
        AssistantPreparedAttachment prepared;
        prepared.attachment.id = QUuid::createUuid();
        prepared.attachment.conversationID = store->selectedConversationUuid();
        prepared.attachment.displayName = name;
        prepared.attachment.kind = AssistantAttachmentKind::document;
        prepared.attachment.sha256 = QString(64, QLatin1Char('b'));
        prepared.attachment.extractedTextRelativePath =
            prepared.attachment.id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".txt");
        prepared.attachment.createdAt = clock;
        prepared.attachment.note = QStringLiteral("Text extracted locally.");
        prepared.extractedText = QStringLiteral("Rivers and lakes.");
        if (researchSource) {
            ResearchSource made;
            made.id = *researchSource;
            made.text = prepared.extractedText;
            made.originalDigest = prepared.attachment.sha256;
            prepared.researchSource = made;
            prepared.researchOriginalURL = home.path() + QStringLiteral("/") + name;
        }
        const QUuid id = repository->importAttachment(prepared, &originals).id;
        reopen();
        return id;
    }
    void reopen()
    {
        const QUuid id = store->selectedConversationUuid();
        await([this](auto done) { store->createConversation(QStringLiteral("Other"), std::nullopt, QString(), done); });
        await([this, id](auto done) { store->selectConversation(id, done); });
    }
};

} // namespace qm::test
