// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantStoreFixture.h"

#include "research/ResearchFailure.h"
#include "services/media/UserMessageError.h"
#include "support/FailureCauseCases.h"

#include <QFile>
#include <QFileInfo>

namespace qm::test {
namespace {

using AssistantStoreLifecycle = AssistantStoreFixture;

// Follows chats through the store from the first load over selection, drafts, creation and editing
// to deletion, clearing and saved preferences. The store runs over a real repository in a
// temporary home, with a clock the tests set and file steps they can make fail. Chats are often
// put into the repository directly, and the store knows of them after load. Its work ends in
// completion callbacks, so the tests pump the event loop until these have run, then compare the
// store's lists with the repository's.
TEST_F(AssistantStoreLifecycle, FirstLoadMakesANewChatAndKeepsTheTypedDraft)
{
    store->setDraft(QStringLiteral("typed before"));
    load();
    ASSERT_EQ(store->conversations().size(), 1u);
    EXPECT_EQ(store->conversations().front().title, "New chat");
    EXPECT_EQ(store->selectedConversationID(), store->conversations().front().id);
    EXPECT_EQ(store->draft(), "typed before");
    EXPECT_FALSE(store->isLoading());
    EXPECT_TRUE(store->isReadyForInput());
    // The chat is on disk, private.
    const QString folder = repository->conversationFolder(store->conversations().front().id);
    // Qt reports the bits of the owner and of the current user separately, so a folder with Unix
    // mode 0700 shows both groups. A bit for group or others would break the equality.
    EXPECT_EQ(QFileInfo(folder).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                             QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

TEST_F(AssistantStoreLifecycle, LoadSelectsTheMostRecentChatWhenTheSelectionIsGone)
{
    const auto older = makeConversation("2026-02-01T00:00:00Z");
    const auto newer = makeConversation("2026-02-02T00:00:00Z");
    load();
    EXPECT_EQ(store->selectedConversationID(), newer.id);
    // Selects the chat that load would not choose by itself, so that the later return to the newer
    // one is a real change.
    select(older.id);
    store->setDraft(QStringLiteral("kept"));
    // Deleted behind the store's back: it still points at this chat until the next load finds it
    // gone.
    repository->deleteConversation(older.id);
    load();
    EXPECT_EQ(store->selectedConversationID(), newer.id);
    // The text being typed moves over to the chat selected instead, so it is not lost with the
    // deleted one.
    EXPECT_EQ(store->draft(), "kept");
}

TEST_F(AssistantStoreLifecycle, EachChatKeepsItsOwnComposer)
{
    const auto a = makeConversation("2026-02-02T00:00:00Z");
    const auto b = makeConversation("2026-02-01T00:00:00Z");
    load();
    ASSERT_EQ(store->selectedConversationID(), a.id);
    // The composer takes IDs as they are; no attachment is stored under this one.
    const QUuid attachment = QUuid::createUuid();
    store->setDraft(QStringLiteral("draft of A"));
    store->setPendingAttachmentIDs({attachment});

    // Leaving a chat puts its draft and attachments aside, and a chat without any put aside starts
    // with an empty composer.
    select(b.id);
    EXPECT_EQ(store->selectedConversationID(), b.id);
    EXPECT_EQ(store->draft(), "");
    EXPECT_TRUE(store->pendingAttachmentIDs().empty());
    store->setDraft(QStringLiteral("draft of B"));

    select(a.id);
    EXPECT_EQ(store->draft(), "draft of A");
    EXPECT_EQ(store->pendingAttachmentIDs(), std::vector<QUuid>{attachment});
    select(b.id);
    EXPECT_EQ(store->draft(), "draft of B");
}

TEST_F(AssistantStoreLifecycle, NothingChangesWhileAProposalWaits)
{
    const auto a = makeConversation("2026-02-02T00:00:00Z");
    const auto b = makeConversation("2026-02-01T00:00:00Z");
    // Gives the attempt at deleting an exchange below a real message to aim at, so that its
    // refusal is due to the waiting proposal.
    repository->appendMessage(message(a.id, "question"));
    load();
    ASSERT_EQ(store->messages().size(), 1u);
    AssistantToolProposal proposal;
    proposal.kind = AssistantToolKind::agentAction;
    // From here until the approval is settled the store takes no input. That state is what each of
    // the calls below runs into.
    auto wait = store->requestAgentApproval(proposal);
    ASSERT_FALSE(store->isReadyForInput());

    // Refused calls still run their completion, or these waits would time out. The calls that
    // answer with a bool say false.
    select(b.id);
    create();
    await([&](auto done) { store->deletion().deleteConversations({a.id, b.id}, done); });
    EXPECT_FALSE(awaitBool([&](auto done) { store->deletion().clearConversation(a.id, done); }));
    EXPECT_FALSE(awaitBool([&](auto done) { store->deletion().deleteExchange(store->messages().front().id, done); }));
    EXPECT_FALSE(awaitBool([&](auto done) { store->updateConversationDetails(a.id, "x", std::nullopt, "", done); }));
    EXPECT_EQ(store->selectedConversationID(), a.id);
    EXPECT_EQ(store->conversations().size(), 2u);
    // The repository is asked too, because a refusal that came after the files were touched would
    // not show in the store.
    EXPECT_EQ(repository->listConversations().size(), 2u);
    EXPECT_EQ(repository->loadMessages(a.id).size(), 1u);
    EXPECT_FALSE(store->isChangingConversation());
    store->approvals().cancelAgentApproval();
    // Cancelling settles the proposal, so wait() ends by throwing instead of waiting for an answer
    // that nobody gives.
    EXPECT_THROW(wait.wait(), CancellationError);
}

TEST_F(AssistantStoreLifecycle, CreatingAChatShapesItsRecordAndPutsItFirst)
{
    makeConversation();
    load();
    await([&](auto done) {
        // Each argument breaks a limit: the title is cut from 200 to 120 characters, a project of
        // blanks becomes no project, and the instructions are cut from 5000 to 4000.
        store->createConversation(QString(200, 'T'), QStringLiteral("   "), QString(5000, 'i'), done);
    });
    const AssistantConversation made = store->conversations().front();
    EXPECT_EQ(store->selectedConversationID(), made.id);
    EXPECT_EQ(made.title, QString(120, 'T'));
    EXPECT_EQ(made.project, std::nullopt);
    EXPECT_EQ(made.preferences.customInstructions, QString(4000, 'i'));
    EXPECT_EQ(made.createdAt, clock);
    // Compares whole records, so a field that is set in memory but not saved fails here.
    EXPECT_EQ(repository->listConversations().front(), made);
    EXPECT_TRUE(store->messages().empty());
}

TEST_F(AssistantStoreLifecycle, EditingDetailsKeepsPreferencesAndPlace)
{
    const auto first = makeConversation("2026-02-02T00:00:00Z");
    auto second = makeConversation("2026-02-01T00:00:00Z");
    // Tone and dossier are no arguments of the update below. An edit that built a new record
    // instead of changing the old one would lose them.
    second.preferences.tone = AssistantTone::friendly;
    second.researchDossierID = QUuid::createUuid();
    repository->saveConversation(second);
    load();
    clock = at("2026-03-05T08:00:00Z");
    EXPECT_TRUE(awaitBool([&](auto done) {
        // The title loses its surrounding blanks and the project is cut from 100 to 80 characters.
        store->updateConversationDetails(second.id, "  Renamed ", QString(100, 'p'), "be brief", done);
    }));
    // The edit makes this the most recently updated chat, yet it stays in second place; the list
    // is not sorted again while it is being used.
    const AssistantConversation edited = store->conversations().at(1);
    EXPECT_EQ(edited.id, second.id);
    EXPECT_EQ(edited.title, "Renamed");
    EXPECT_EQ(edited.project, QString(80, 'p'));
    EXPECT_EQ(edited.preferences.customInstructions, "be brief");
    EXPECT_EQ(edited.preferences.tone, AssistantTone::friendly);
    EXPECT_EQ(edited.researchDossierID, second.researchDossierID);
    EXPECT_EQ(edited.updatedAt, clock);
    EXPECT_EQ(store->conversations().front().id, first.id);
}

TEST_F(AssistantStoreLifecycle, AFailedDeletionStopsThereAndShowsTheFailure)
{
    const auto one = makeConversation("2026-02-03T00:00:00Z");
    const auto two = makeConversation("2026-02-02T00:00:00Z");
    const auto three = makeConversation("2026-02-01T00:00:00Z");
    const auto kept = makeConversation("2026-01-31T00:00:00Z");
    load();
    select(kept.id);
    // The detour leaves a draft put aside for the third chat. Going back to the fourth means that
    // the selected chat is not among those to delete.
    select(three.id);
    store->setDraft(QStringLiteral("stash of three"));
    select(kept.id);
    // The second chat's folder cannot be removed once it was moved aside.
    files->failingRemovalNumber = 2;
    // The first removal goes through, the second throws, and the third chat is never reached
    // because the run stops at the failure.
    await([&](auto done) { store->deletion().deleteConversations({one.id, two.id, three.id}, done); });

    QList<QUuid> listed;
    for (const auto& conversation : store->conversations())
        listed << conversation.id;
    // The second chat is gone from the list although its folder could not be removed: it had
    // already been moved aside, so just the cleanup is pending. The third was not touched.
    EXPECT_EQ(listed, (QList<QUuid>{three.id, kept.id}));
    EXPECT_EQ(repository->listConversations().size(), 2u);
    EXPECT_EQ(store->errorMessage(), QString::fromUtf8(AssistantRepositoryError::englishMessage(
                                         AssistantRepositoryError::Case::deletionCleanupPending)));
    EXPECT_EQ(store->selectedConversationID(), kept.id);
    // Drafts go with their own chat, so one whose deletion was never reached keeps its text for
    // the next attempt.
    EXPECT_TRUE(store->conversationDrafts().contains(three.id));
    EXPECT_FALSE(store->isChangingConversation());
}

TEST_F(AssistantStoreLifecycle, DeletingTheSelectedChatMovesToTheNextOrANewOne)
{
    const auto a = makeConversation("2026-02-02T00:00:00Z");
    const auto b = makeConversation("2026-02-01T00:00:00Z");
    load();
    // Leaves a draft with the chat that is to become the next selection, so that the move can be
    // seen to restore it.
    select(b.id);
    store->setDraft(QStringLiteral("for B"));
    select(a.id);
    await([&](auto done) { store->deletion().deleteConversations({a.id}, done); });
    EXPECT_EQ(store->selectedConversationID(), b.id);
    EXPECT_EQ(store->draft(), "for B");

    // This is the last chat. The store never stays without one, so it makes and selects a new one.
    await([&](auto done) { store->deletion().deleteConversations({b.id}, done); });
    ASSERT_EQ(store->conversations().size(), 1u);
    EXPECT_EQ(store->conversations().front().title, "New chat");
    EXPECT_NE(store->selectedConversationID(), b.id);
    // Unlike the draft on a load that finds its chat gone, this text belonged to a chat deleted on
    // purpose and is not carried over.
    EXPECT_EQ(store->draft(), "");
    EXPECT_TRUE(store->conversationDrafts().empty());
    EXPECT_EQ(repository->listConversations().size(), 1u);
    EXPECT_EQ(store->errorMessage(), std::nullopt);
}

TEST_F(AssistantStoreLifecycle, ExchangesAndClearsChangeOnlyTheSelectedChat)
{
    const auto chat = makeConversation();
    // An exchange is a question with the answers up to the next question. Deleting the one that
    // starts at q1 also takes a1, and of the three messages q2 remains.
    const auto question = repository->appendMessage(message(chat.id, "q1"));
    repository->appendMessage(message(chat.id, "a1", AssistantMessageRole::assistant));
    const auto later = repository->appendMessage(message(chat.id, "q2"));
    load();
    // An unknown ID answers false and removes nothing, as the single message left after the next
    // call confirms.
    EXPECT_FALSE(awaitBool([&](auto done) { store->deletion().deleteExchange(QUuid::createUuid(), done); }));
    EXPECT_TRUE(awaitBool([&](auto done) { store->deletion().deleteExchange(question.id, done); }));
    ASSERT_EQ(store->messages().size(), 1u);
    EXPECT_EQ(store->messages().front().id, later.id);
    EXPECT_EQ(repository->loadMessages(chat.id).size(), 1u);

    // Any ID but that of the selected chat is refused, and the messages stay for the real clearing
    // below.
    EXPECT_FALSE(awaitBool([&](auto done) { store->deletion().clearConversation(QUuid::createUuid(), done); }));
    store->setDraft(QStringLiteral("gone after clear"));
    EXPECT_TRUE(awaitBool([&](auto done) { store->deletion().clearConversation(chat.id, done); }));
    EXPECT_TRUE(store->messages().empty());
    EXPECT_TRUE(repository->loadMessages(chat.id).empty());
    // Clearing empties the composer along with the messages, while the chat itself stays.
    EXPECT_EQ(store->draft(), "");
}

TEST_F(AssistantStoreLifecycle, PreferenceChangesSaveInTheBackground)
{
    const auto chat = makeConversation();
    load();
    store->preferences().setTone(AssistantTone::professional);
    store->preferences().setPersona(AssistantPersona::researcher);
    // The setters change the store's copy at once, before anything has been pumped.
    EXPECT_EQ(store->conversations().front().preferences.tone, AssistantTone::professional);
    // Waits for both values together, since a background save might store the tone before the
    // persona.
    ASSERT_TRUE(pumpUntil([&] {
        const auto stored = repository->listConversations().front().preferences;
        return stored.tone == AssistantTone::professional && stored.persona == AssistantPersona::researcher;
    }));
    // While a change of chats is under way, a preference change is dropped and not kept for later.
    store->setChangingConversation(true);
    store->preferences().setVerbosity(AssistantVerbosity::detailed);
    EXPECT_NE(store->conversations().front().preferences.verbosity, AssistantVerbosity::detailed);
}

} // namespace
} // namespace qm::test

namespace qm::test {
namespace {

TEST_F(AssistantStoreLifecycle, TheMainWindowsNewChatAnswersOnceTheChatIsStored)
{
    // Calls through the interface, whose createConversation answers with a possible failure; the
    // store's own overload used by the fixture just reports that it is done.
    AssistantChatControl& role = *store;
    // The outer optional says whether an answer has come, the inner one whether it is a failure.
    // An answer without a failure is therefore set but holds nothing.
    std::optional<std::optional<CausedFailure>> answer;
    role.createConversation(QStringLiteral("New chat"), [&](std::optional<CausedFailure> failure) { answer = failure; });
    EXPECT_FALSE(answer.has_value()); // the repository works on its own queue
    ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, std::nullopt);
    ASSERT_EQ(repository->listConversations().size(), 1u);
    EXPECT_EQ(store->selectedConversationID(), repository->listConversations().front().id);

    files->failing = FailingChatFileOperations::Step::write;
    // Without the reset the first answer would still be there, and the wait below would end before
    // the second attempt.
    answer.reset();
    role.createConversation(QStringLiteral("New chat"), [&](std::optional<CausedFailure> failure) { answer = failure; });
    ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ((*answer)->message, QStringLiteral("write refused"));
    // The chat that could not be written does not appear in the list either.
    EXPECT_EQ(store->conversations().size(), 1u);
}

// A failure that is not an answer's (here a chat that cannot be stored)
// reaches the error line with its cause: the one its error carries, whatever
// its words, or the one words from outside name, read as they enter; an
// error of ours with no cause keeps none.
TEST_F(AssistantStoreLifecycle, TheErrorLineKeepsTheCauseOfAFailureThatIsNotAnAnswers)
{
    load();
    files->failing = FailingChatFileOperations::Step::write;
    const auto failedCreation = [&](std::exception_ptr thrown) {
        // The file steps throw this exception at the next write, so the test decides which type
        // and which words the store gets to see.
        files->writeFailure = thrown;
        // Replaces the error of the round before. Otherwise a creation that reported nothing could
        // pass on the cause left over from it.
        store->setErrorMessage({QString(), std::nullopt});
        await([&](auto done) { store->createConversation(QStringLiteral("New chat"), std::nullopt, QString(), done); });
        return store->error();
    };
    for (const FailureCauseCase& cause : failureCauseCases()) {
        SCOPED_TRACE(cause.name);
        // The words say just that writing failed, in German, and name no cause. The expected cause
        // can therefore come from the error's own field alone, for both error types.
        for (const std::exception_ptr& thrown :
             {std::make_exception_ptr(UserMessageError(u"Schreiben fehlgeschlagen."_qs, cause.cause)),
              std::make_exception_ptr(ResearchFailure(u"Schreiben fehlgeschlagen."_qs, cause.cause))}) {
            const auto carried = failedCreation(thrown);
            ASSERT_TRUE(carried.has_value());
            EXPECT_EQ(carried->cause, cause.cause);
        }
        // A plain runtime_error has no field for a cause, so here it must be read from the words.
        const auto told = failedCreation(std::make_exception_ptr(std::runtime_error(cause.written(false).toStdString())));
        ASSERT_TRUE(told.has_value());
        EXPECT_EQ(told->cause, cause.cause);
    }
    // The same words as above without a cause: nothing may be guessed from them, and the error
    // line still shows a failure.
    const auto ours = failedCreation(std::make_exception_ptr(UserMessageError(u"Schreiben fehlgeschlagen."_qs)));
    ASSERT_TRUE(ours.has_value());
    EXPECT_EQ(ours->cause, std::nullopt);
}

} // namespace
} // namespace qm::test
