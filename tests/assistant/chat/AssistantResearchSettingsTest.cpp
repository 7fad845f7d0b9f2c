// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantStoreResearchFixture.h"

namespace qm::test {
namespace {

using Mode = AssistantResearchMode;

// Checks how a chat's research sources, saved research, mode and instructions change, and how they
// decide what a typed message asks for. The helpers run the asynchronous setters to their
// completion, and settle puts the selected chat into a known state first. The table tests reuse
// one chat for all their cases, so each case has to settle its own state before it acts. Where a
// change must last, the store's copy from selected() is compared with the repository's from
// storedSelected().
class AssistantResearchSettingsTest : public AssistantStoreResearchFixture {
protected:
    void chooseSources(const std::vector<QUuid>& ids)
    {
        // The completion has to come even when the change is refused, as with an unknown source or
        // a busy chat, because the wait ends on nothing else.
        await([&](auto done) { chat->researchSettings().setResearchSources(ids, done); });
    }
    void applySaved(const QUuid& id)
    {
        await([&](auto done) { chat->researchSettings().applySavedResearch(id, done); });
    }
    void clearSources()
    {
        await([&](auto done) { chat->researchSettings().clearResearchSources(done); });
    }
    // The selected chat with these settings, in memory and on disk.
    void settle(std::optional<std::vector<QUuid>> sources, std::optional<QUuid> dossier, std::optional<Mode> mode)
    {
        AssistantConversation changed = selected();
        // No list and an empty list are different settings. Without a list the scope takes the
        // sources of the saved research; an empty list means that no sources are wanted.
        changed.researchSourceIDs = std::move(sources);
        changed.researchDossierID = dossier;
        changed.researchMode = mode;
        // The order matters: the refresh reads the repository, so a refresh before the save would
        // bring back the former settings.
        chats->saveConversation(changed);
        await([this](auto done) { chat->answerProgress().refreshConversationList(done); });
    }
};

TEST_F(AssistantResearchSettingsTest, ChosenSourcesKeepTheirFirstOrderAndOnlyANewSetDropsTheSavedResearch)
{
    loadChats();
    // No research is saved under this ID. The test follows just the link, which must stay or go by
    // the sources alone.
    const QUuid saved = QUuid::createUuid();
    struct Case {
        const char* name;
        std::vector<QUuid> before;
        Mode modeBefore;
        std::vector<QUuid> chosen;
        std::vector<QUuid> stored;
        bool keepsSavedResearch;
        Mode modeAfter;
    };
    // Repeats: notes, letters, notes is stored as notes, letters, and as the chat had no sources
    // before, this is a new set and the link goes. Another order: the new order is stored, but the
    // set is equal, so link and analyze mode stay. A new set turns analyze into automatic and
    // leaves collect alone. None after none keeps the link, since the set did not change, yet an
    // empty choice sets collect back to automatic.
    const std::vector<Case> cases = {
        {"repeats", {}, Mode::collect, {notes.id, letters.id, notes.id}, {notes.id, letters.id}, false, Mode::collect},
        {"another order", {notes.id, letters.id}, Mode::analyze, {letters.id, notes.id}, {letters.id, notes.id}, true,
         Mode::analyze},
        {"another set ends an analysis", {notes.id}, Mode::analyze, {letters.id}, {letters.id}, false, Mode::automatic},
        {"another set keeps collecting", {notes.id}, Mode::collect, {letters.id}, {letters.id}, false, Mode::collect},
        {"none after none", {}, Mode::collect, {}, {}, true, Mode::automatic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same saved ID, so a link dropped by the case before cannot
        // make this one pass.
        settle(c.before, saved, c.modeBefore);
        chooseSources(c.chosen);
        EXPECT_FALSE(chat->errorMessage());
        for (const AssistantConversation& seen : {selected(), storedSelected()}) {
            EXPECT_EQ(seen.researchSourceIDs, c.stored);
            EXPECT_EQ(seen.researchDossierID.has_value(), c.keepsSavedResearch);
            EXPECT_EQ(seen.researchMode, c.modeAfter);
        }
        EXPECT_FALSE(chat->isChangingConversation());
    }
}

// Which typed messages become research runs, and of which kind: a counted
// term always; the chat's collect and analyze modes always; otherwise any
// message over research material, or a counting question without any; every
// other message is an ordinary question. Only saved research holding an
// included passage is continued by an automatic request.
TEST_F(AssistantResearchSettingsTest, ATypedMessageBecomesTheResearchRequestItsScopeAndWordingAsk)
{
    using Kind = AssistantResearchRequest::Kind;
    const ResearchDossier withResults = savedResearch({notes});
    // This dossier is stored without an included passage, so an automatic request over it has to
    // start afresh instead of continuing it.
    ResearchDossier empty = researchDossier({letters});
    empty.id = QUuid::createUuid();
    repository->saveDossier(empty);
    // Both dossiers were written to the repository directly; the research side is opened again
    // before the chat store uses them.
    reopenResearch();
    loadChats();
    const QUuid document = storeAttachment(AssistantAttachmentKind::document);
    const QUuid image = storeAttachment(AssistantAttachmentKind::imageOCR);
    reopen();
    const QString question = QStringLiteral("What do the notes say about rivers?");
    const QString counting = QStringLiteral("How many words are there?");
    const QString countTerm = QStringLiteral("How many times does the word river appear?");
    struct Case {
        const char* name;
        std::optional<std::vector<QUuid>> sources;
        std::optional<QUuid> dossier;
        Mode mode;
        std::vector<QUuid> attachments;
        QString text;
        std::optional<Kind> kind;
        std::optional<QUuid> continued;
    };
    // The order of precedence shows in the cases. A counted term wins over collect mode and gives
    // a count. "How many words are there?" names no term, so even without material it becomes an
    // automatic request and not a count. An image alone does not count as material, a document
    // does. Analyze mode carries the saved research along, and automatic mode does so when that
    // research holds a passage.
    const std::vector<Case> cases = {
        {"a plain question without material", std::nullopt, std::nullopt, Mode::automatic, {}, question,
         std::nullopt, std::nullopt},
        {"an image is no material", std::nullopt, std::nullopt, Mode::automatic, {image}, question, std::nullopt,
         std::nullopt},
        {"a counting question without material", std::nullopt, std::nullopt, Mode::automatic, {}, counting,
         Kind::automatic, std::nullopt},
        {"a counted term in collect mode", std::vector<QUuid>{notes.id}, std::nullopt, Mode::collect, {}, countTerm,
         Kind::count, std::nullopt},
        {"a question over sources", std::vector<QUuid>{notes.id}, std::nullopt, Mode::automatic, {}, question,
         Kind::automatic, std::nullopt},
        {"a question over a document", std::nullopt, std::nullopt, Mode::automatic, {document}, question,
         Kind::automatic, std::nullopt},
        {"collect mode", std::vector<QUuid>{notes.id}, std::nullopt, Mode::collect, {}, question, Kind::collect,
         std::nullopt},
        {"analyze mode keeps the saved research", std::vector<QUuid>{notes.id}, withResults.id, Mode::analyze, {},
         question, Kind::analyze, withResults.id},
        {"saved research with a passage is continued", std::vector<QUuid>{notes.id}, withResults.id,
         Mode::automatic, {}, question, Kind::automatic, withResults.id},
        {"saved research without one starts afresh", std::vector<QUuid>{letters.id}, empty.id, Mode::automatic, {},
         question, Kind::automatic, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settle(c.sources, c.dossier, c.mode);
        const std::optional<AssistantResearchRequest> request =
            chat->researchAnswers().detectResearchRequest(c.text, c.attachments);
        // An ASSERT, so that past the next check both optionals are known to hold a value and may
        // be dereferenced.
        ASSERT_EQ(request.has_value(), c.kind.has_value());
        if (!request)
            continue;
        EXPECT_EQ(request->kind, *c.kind);
        EXPECT_EQ(request->query, c.text);
        EXPECT_EQ(request->dossierID, c.continued);
        // The term goes with the count kind and with no other: the text asking for the word river
        // yields one, the remaining texts do not.
        EXPECT_EQ(request->term.has_value(), c.kind == Kind::count);
        EXPECT_EQ(request->analyzeAfterCollect, false);
    }
}

TEST_F(AssistantResearchSettingsTest, AnUnknownSourceOrSavedResearchChangesNothingAndSaysWhy)
{
    loadChats();
    settle(std::vector<QUuid>{notes.id}, std::nullopt, Mode::collect);
    // The known source stands before the unknown one, so a setter that applied the list piece by
    // piece would leave letters behind. The list is taken whole or not at all.
    chooseSources({letters.id, QUuid::createUuid()});
    EXPECT_EQ(chat->errorMessage(), QStringLiteral("A research source is missing."));
    applySaved(QUuid::createUuid());
    // The second refusal replaces the message of the first, so the line tells about the latest
    // attempt.
    EXPECT_EQ(chat->errorMessage(), QStringLiteral("The saved research is unavailable. Select sources again."));
    // Notes and collect mode are still there in memory and on disk after both refusals.
    for (const AssistantConversation& seen : {selected(), storedSelected()}) {
        EXPECT_EQ(seen.researchSourceIDs, std::vector<QUuid>{notes.id});
        EXPECT_EQ(seen.researchMode, Mode::collect);
    }
    EXPECT_FALSE(chat->isChangingConversation());
}

TEST_F(AssistantResearchSettingsTest, ASavedResearchTakesItsSourcesAndSendsDocumentsButNotImagesOutOfTheComposer)
{
    const ResearchDossier dossier = savedResearch({notes, letters});
    loadChats();
    // Starts without sources and in analyze mode, so that each of the three settings checked below
    // must really be changed by applySaved.
    settle(std::nullopt, std::nullopt, Mode::analyze);
    const QUuid document = storeAttachment(AssistantAttachmentKind::document);
    const QUuid image = storeAttachment(AssistantAttachmentKind::imageOCR);
    reopen();
    // The null ID belongs to no attachment. It shows that entries which cannot be recognised as
    // documents are left where they are.
    chat->setPendingAttachmentIDs({document, image, QUuid()});
    applySaved(dossier.id);
    for (const AssistantConversation& seen : {selected(), storedSelected()}) {
        EXPECT_EQ(seen.researchDossierID, dossier.id);
        EXPECT_EQ(seen.researchSourceIDs, dossier.sourceIDs);
        EXPECT_EQ(seen.researchMode, Mode::automatic);
    }
    // The document alone leaves the composer, and the rest keeps its order.
    EXPECT_EQ(chat->pendingAttachmentIDs(), (std::vector<QUuid>{image, QUuid()}));
}

TEST_F(AssistantResearchSettingsTest, SettingsWithoutAChatMakeANewChatAndKeepThemThere)
{
    // loadChats is left out on purpose: the setter has to work with no chat selected.
    ASSERT_FALSE(chat->selectedConversation());
    chooseSources({notes.id});
    ASSERT_TRUE(chat->selectedConversation());
    EXPECT_EQ(selected().title, QStringLiteral("New chat"));
    // Read back from the new chat's record, so the sources were saved with it and not just held in
    // memory.
    EXPECT_EQ(storedSelected().researchSourceIDs, std::vector<QUuid>{notes.id});
}

TEST_F(AssistantResearchSettingsTest, ClearingLeavesAnExplicitlyEmptyScopeWhateverEarlierQuestionsCarried)
{
    loadChats();
    const QUuid document = storeAttachment(AssistantAttachmentKind::document);
    // The earlier question carries a document, which the scope would pick up if the chat had no
    // source list of its own.
    storeQuestion({document});
    reopen();
    settle(std::vector<QUuid>{notes.id}, QUuid::createUuid(), Mode::collect);
    // Empties the composer, so that nothing waiting there can reach the scope checked at the end.
    chat->setPendingAttachmentIDs({});
    clearSources();
    const AssistantConversation stored = storedSelected();
    // An empty list and not a missing one. With a missing list the scope would fall back to the
    // document of the stored question, and clearing would seem to do nothing.
    EXPECT_EQ(stored.researchSourceIDs, std::vector<QUuid>());
    EXPECT_FALSE(stored.researchDossierID);
    EXPECT_EQ(stored.researchMode, Mode::automatic);
    const AssistantStore::ResearchScope scope = chat->researchSettings().currentResearchScope();
    EXPECT_TRUE(scope.sourceIDs.empty());
    EXPECT_TRUE(scope.attachmentIDs.empty());
}

TEST_F(AssistantResearchSettingsTest, TheScopeIsTheTurnsReadyDocumentsOrElseTheChatsSettings)
{
    const ResearchDossier dossier = savedResearch({letters});
    loadChats();
    const QUuid document = storeAttachment(AssistantAttachmentKind::document);
    // Its text is nothing but white space, so it does not count as ready.
    const QUuid blank = storeAttachment(AssistantAttachmentKind::document, QStringLiteral(" \n\t"));
    const QUuid image = storeAttachment(AssistantAttachmentKind::imageOCR);
    const QUuid earlier = storeAttachment(AssistantAttachmentKind::document);
    // Makes the earlier document part of the chat's newest question, the source of attachments
    // when neither the turn nor a list says otherwise.
    storeQuestion({earlier});
    reopen();
    using Scope = AssistantStore::ResearchScope;
    struct Case {
        const char* name;
        std::optional<std::vector<QUuid>> sources;
        std::optional<Mode> mode;
        std::vector<QUuid> given;
        Scope expected;
    };
    // One ready document makes the turn stand alone: both given IDs enter, the image too, while
    // notes, the saved research and collect mode stay out. With an image and a blank document the
    // given IDs are kept, but the chat's settings apply. An emptied list gives no sources and does
    // not look back at the question. With no list, the sources come from the dossier, the
    // attachment from the earlier question, and the missing mode reads as automatic.
    const std::vector<Case> cases = {
        {"a ready document", std::vector<QUuid>{notes.id}, Mode::collect, {image, document},
         Scope{{}, {image, document}, std::nullopt, Mode::automatic, true}},
        {"only an image and a blank document", std::vector<QUuid>{notes.id}, Mode::collect, {image, blank},
         Scope{{notes.id}, {image, blank}, dossier.id, Mode::collect, false}},
        {"nothing given, an emptied list", std::vector<QUuid>{}, Mode::collect, {},
         Scope{{}, {}, dossier.id, Mode::collect, false}},
        {"nothing given, no list: the saved research and the newest question", std::nullopt, std::nullopt, {},
         Scope{dossier.sourceIDs, {earlier}, dossier.id, Mode::automatic, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The dossier is set in all four cases, so a scope without it comes from the ready
        // document and not from the state before.
        settle(c.sources, dossier.id, c.mode);
        EXPECT_EQ(chat->researchSettings().researchScopeForAttachments(c.given), c.expected);
    }
}

TEST_F(AssistantResearchSettingsTest, NothingChangesWhileTheChatIsBusyAndTheModeChangesAtOnce)
{
    loadChats();
    settle(std::vector<QUuid>{notes.id}, std::nullopt, Mode::collect);
    // Marks the chat as busy without running an answer. The setters below must then leave
    // everything as it is.
    chat->answerProgress().setGenerating(true);
    chooseSources({letters.id});
    clearSources();
    chat->researchSettings().setResearchMode(Mode::analyze);
    EXPECT_EQ(selected().researchSourceIDs, std::vector<QUuid>{notes.id});
    EXPECT_EQ(selected().researchMode, Mode::collect);
    // A refusal because of a busy chat is silent, unlike one for a missing source.
    EXPECT_FALSE(chat->errorMessage());
    // Lifted before the next part, or generation would go on blocking the setters and the busy
    // research store would not be tested.
    chat->answerProgress().setGenerating(false);
    // Nor while the research store is busy.
    occupyResearch();
    chooseSources({letters.id});
    clearSources();
    chat->researchSettings().setResearchMode(Mode::analyze);
    EXPECT_EQ(selected().researchSourceIDs, std::vector<QUuid>{notes.id});
    EXPECT_EQ(selected().researchMode, Mode::collect);
    EXPECT_FALSE(chat->isChangingConversation());
    // Needed before the mode can change below, since an occupied research store refuses that as
    // well.
    releaseResearch();

    const QDateTime updated = selected().updatedAt;
    // Moves the clock on, so that a mode change which touched updatedAt would show as a difference
    // of sixty seconds.
    chatClock = chatClock.addSecs(60);
    chat->researchSettings().setResearchMode(Mode::analyze);
    EXPECT_EQ(selected().researchMode, Mode::analyze);
    EXPECT_EQ(selected().updatedAt, updated);
    // Memory has the new mode at once, while the disk follows in the background.
    ASSERT_TRUE(QM_PUMP_UNTIL(storedSelected().researchMode == Mode::analyze));

    // A save that fails keeps the mode in memory and says why.
    chatFiles->failing = FailingChatFileOperations::Step::write;
    chat->researchSettings().setResearchMode(Mode::collect);
    EXPECT_EQ(selected().researchMode, Mode::collect);
    // The error shows that the write was tried and refused. A look at the disk before that would
    // prove nothing.
    ASSERT_TRUE(QM_PUMP_UNTIL(chat->errorMessage().has_value()));
    // The disk keeps the last mode that could be saved, so memory and disk now differ.
    EXPECT_EQ(storedSelected().researchMode, Mode::analyze);
}

TEST_F(AssistantResearchSettingsTest, InstructionsKeepFourThousandCharactersAndWaitOnlyForALoad)
{
    loadChats();
    QString emoji;
    // Each emoji with its skin tone is one visible character but four UTF-16 units. The limit
    // counts visible characters: of 4001 emoji, or 16004 units, 4000 remain, which is 16000 units.
    // A limit on units would keep just a quarter of that.
    for (int i = 0; i < 4001; ++i)
        emoji += QStringLiteral("👍🏽");
    // A running answer blocks changes of sources and mode, but not of the instructions.
    chat->answerProgress().setGenerating(true);
    chatClock = chatClock.addSecs(5);
    chat->preferences().setCustomInstructions(emoji);
    EXPECT_EQ(selected().preferences.customInstructions, emoji.left(4000 * 4));
    // Unlike a mode change, new instructions count as a change of the chat and take the current
    // time.
    EXPECT_EQ(selected().updatedAt, chatClock);
    ASSERT_TRUE(QM_PUMP_UNTIL(storedSelected().preferences.customInstructions == emoji.left(4000 * 4)));
    chat->answerProgress().setGenerating(false);
    chat->preferences().setCustomInstructions(QString());
    EXPECT_EQ(selected().preferences.customInstructions, QString());
}

} // namespace
} // namespace qm::test
