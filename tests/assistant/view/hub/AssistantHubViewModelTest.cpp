// SPDX-License-Identifier: GPL-3.0-or-later
#include "HubFixture.h"

#include "ApprovalCardTone.h"
#include "AssistantConversationsMenuModel.h"
#include "AttachmentFileChooser.h"
#include "ChatDeletionTarget.h"
#include "base/text/Graphemes.h"
#include "core/roles/ListeningControl.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "support/FailureCauseCases.h"

#include <QFile>
#include <QTemporaryDir>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

// Sets just the title and the time, which is what the menu shows and sorts by. The id stays as the
// type creates it, and the selection test needs two such chats to have different ids.
AssistantConversation chatAt(const QString& title, const char* time)
{
    AssistantConversation chat;
    chat.title = title;
    chat.updatedAt = at(time);
    return chat;
}

// Reduces the entries to their titles in menu order, so that an order can be compared as one list
// and a failure prints it whole.
QStringList titles(const std::vector<AssistantConversationsMenuModel::Entry>& entries)
{
    QStringList shown;
    for (const auto& entry : entries)
        shown << entry.title;
    return shown;
}

TEST(AssistantConversationsMenuTest, ListsNewestFirstKeepingEqualTimesInTheStoresOrder)
{
    // Three chats share 10:00 and stand at the first, fourth and fifth place, with a newer and an
    // older one between them. They must come out in that same order, which a sort that does not
    // keep equal elements in place would not promise.
    const std::vector<AssistantConversation> chats{
        chatAt("Ten", "2026-03-01T10:00:00Z"), chatAt("Eleven", "2026-03-01T11:00:00Z"),
        chatAt("Nine", "2026-03-01T09:00:00Z"), chatAt("Ten again", "2026-03-01T10:00:00Z"),
        chatAt("Ten once more", "2026-03-01T10:00:00Z")};
    // No chat is selected and no answer is being generated. Neither matters for the order.
    EXPECT_EQ(titles(AssistantConversationsMenuModel::entries(chats, std::nullopt, false)),
              (QStringList{"Eleven", "Ten", "Ten again", "Ten once more", "Nine"}));
}

TEST(AssistantConversationsMenuTest, WhileGeneratingOnlyTheSelectedChatCanBeChosen)
{
    const std::vector<AssistantConversation> chats{chatAt("First", "2026-03-01T10:00:00Z"),
                                                   chatAt("Second", "2026-03-01T09:00:00Z")};
    for (const bool generating : {false, true}) {
        // The second chat is selected and is also the older one, so it is second in the menu as
        // well and the indexes of both lists match.
        const auto entries = AssistantConversationsMenuModel::entries(chats, chats[1].id, generating);
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_FALSE(entries[0].checked);
        EXPECT_TRUE(entries[1].checked);
        // The other chat is open to choice exactly when nothing is being generated. The selected
        // one stays enabled in both passes.
        EXPECT_EQ(entries[0].enabled, !generating) << generating;
        EXPECT_TRUE(entries[1].enabled) << generating;
    }
}

TEST(AssistantConversationsMenuTest, OnlyTheDefaultTitleIsTranslated)
{
    // The language lives in defaults shared by the whole process, so English is put back further
    // down before the test ends.
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("es"));
    EXPECT_EQ(AssistantConversationsMenuModel::shownTitle("New chat"), u"Nuevo chat"_qs);
    // A title other than the default is the user's own text and stays as it is, even when it is a
    // word the interface also uses.
    EXPECT_EQ(AssistantConversationsMenuModel::shownTitle("Conversations"), u"Conversations"_qs);
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("en"));
    EXPECT_EQ(AssistantConversationsMenuModel::shownTitle("New chat"), u"New chat"_qs);
}

TEST(ChatDeletionTargetTest, EachTargetNamesWhatIsDeletedAndWhatStays)
{
    // The role alone decides the wording for a message. A question names its replies, while an
    // answer and a tool result share one text because they are deleted together.
    AssistantMessage question;
    question.role = AssistantMessageRole::user;
    AssistantMessage answer;
    answer.role = AssistantMessageRole::assistant;
    AssistantMessage tool;
    tool.role = AssistantMessageRole::tool;
    AssistantAttachment file;
    // The curly quotes check that the file's name goes into the message unchanged, on a line of
    // its own before the explanation.
    file.displayName = QStringLiteral("Report “final”.pdf");
    // The target's kind follows from what it is built with: a message, an attachment, a chat's
    // contents or the transcript. The transcript's flag says whether listening is running, and
    // only then does the message promise that it continues.
    const struct {
        ChatDeletionTarget target;
        QString title;
        QString message;
    } cases[] = {
        {{question}, "Delete question and answers?",
         "This question and its replies will be deleted from the chat. Chat files and saved research are kept."},
        {{answer}, "Delete answer?",
         "This answer and its supporting tool context will be deleted from the chat. Your question, chat files, "
         "and saved research are kept."},
        {{tool}, "Delete answer?",
         "This answer and its supporting tool context will be deleted from the chat. Your question, chat files, "
         "and saved research are kept."},
        {{file}, "Delete file from chat?",
         "Report “final”.pdf\n\nThe chat copy will be deleted and removed from future chat context. Original files "
         "and saved research in the library are kept. Earlier answers are kept."},
        {{ChatDeletionTarget::Contents{QUuid::createUuid()}}, "Clear chat?",
         "All messages, chat files, the draft, and this chat's source selection will be deleted. The chat name, "
         "instructions, original files, and saved research are kept."},
        {{ChatDeletionTarget::Transcript{true}}, "Clear transcript?",
         "The captured transcript will be deleted. Listening continues and new speech will appear here. Saved chat "
         "answers are kept."},
        {{ChatDeletionTarget::Transcript{false}}, "Clear transcript?",
         "The captured transcript will be deleted. Saved chat answers are kept."},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(item.target.title(), item.title);
        EXPECT_EQ(item.target.message(), item.message);
    }
}

TEST(ApprovalCardToneTest, TheAgentsReachDecidesElseWhatTheProposalDoes)
{
    using Tone = QuillmarshStatusTone;
    // The first two rows pair a risk with a kind that would give the opposite tone by itself. A
    // local read is Success although sending to a remote engine alone is Danger, and a network
    // read is Danger although reading aloud alone is Success. The rows without a risk show what
    // the kind decides alone.
    const struct {
        std::optional<AssistantToolRisk> risk;
        AssistantToolKind kind;
        Tone tone;
    } cases[] = {
        {AssistantToolRisk::localRead, AssistantToolKind::sendToRemoteEngine, Tone::Success},
        {AssistantToolRisk::networkRead, AssistantToolKind::readAnswerAloud, Tone::Danger},
        {AssistantToolRisk::longCompute, AssistantToolKind::agentAction, Tone::Information},
        {AssistantToolRisk::localWrite, AssistantToolKind::agentAction, Tone::Information},
        {std::nullopt, AssistantToolKind::readAnswerAloud, Tone::Success},
        {std::nullopt, AssistantToolKind::sendToRemoteEngine, Tone::Danger},
        {std::nullopt, AssistantToolKind::summarizeAttachment, Tone::Information},
        {std::nullopt, AssistantToolKind::exportAnswer, Tone::Information},
    };
    for (const auto& item : cases) {
        AssistantToolProposal proposal;
        proposal.agentRisk = item.risk;
        proposal.kind = item.kind;
        EXPECT_EQ(approvalCardTone(proposal), item.tone) << static_cast<int>(item.kind);
    }
}

// Listen mode as the chat screen reads it: running or not, a transcript.
class ListeningStub final : public ListeningControl {
public:
    bool listening = false;
    QString transcript;
    void attach() override {}
    bool registerHotkey() override { return true; }
    bool isListening() override { return listening; }
    void toggle() override {}
    QString sourceLabel() override { return {}; }
    QString status() override { return {}; }
    QString transcriptText() const override { return transcript; }
    void stop() override {}
    // Both values are stored before the signal goes out, so a slot that reads the stub during
    // changed() sees the new state and the new transcript together.
    void set(bool running, const QString& text)
    {
        listening = running;
        transcript = text;
        emit changed();
    }
};

class AssistantHubViewModelTest : public HubFixture {};

// The attach panel as a test answers it.
class ChooserStub final : public AttachmentFileChooser {
public:
    // Counts how often the panel was asked for, which shows that a request reached it.
    int openings = 0;
    QString title;
    // Records the call and returns without an answer. The test emits chosen() itself later, just
    // as a real panel answers after the user has picked.
    void chooseFiles(const QString& panelTitle, const QString&) override
    {
        ++openings;
        title = panelTitle;
    }
};

TEST_F(AssistantHubViewModelTest, ChosenFilesAreImportedOneByOneThenTheComposerIsFocused)
{
    seedChat("Chat", 0, at("2026-03-01T09:00:00Z"));
    ChooserStub chooser;
    // The chooser is put into the environment before the hub is built from it.
    makeHub([&](AssistantHubEnvironment& environment) { environment.attachmentChooser = &chooser; });
    startUp();
    // Removes the folder and its files when the test ends, so it has to live until the imports are
    // over.
    QTemporaryDir folder;
    QList<QUrl> files;
    for (const char* name : {"c.txt", "a.txt", "b.txt"}) {
        const QString path = folder.path() + QLatin1Char('/') + QLatin1String(name);
        // The file is closed at the end of each pass, which writes its text to disk before an
        // import can read it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Notes for the meeting on Tuesday.");
        files << QUrl::fromLocalFile(path);
    }
    // Set up before the panel is opened, so no request for the focus can be missed.
    QSignalSpy focus(hub.get(), &AssistantHubViewModel::composerFocusRequested);
    hub->attachFromOpenPanel();
    EXPECT_EQ(chooser.openings, 1);
    EXPECT_EQ(chooser.title, u"Attach to Quillmarsh Assistant"_qs);
    emit chooser.chosen(files);
    // The focus moves once, after the last import has ended (this store,
    // without a research store, refuses each).
    ASSERT_TRUE(pumpUntil([&] { return focus.count() > 0; }));
    EXPECT_FALSE(store->isImporting());
    // Lets anything still queued run, so that a focus request for each of the three files would
    // show up as a count above 1.
    drainMainThread();
    EXPECT_EQ(focus.count(), 1);

    // A cancelled panel sends nothing: a later panel's pick is imported once.
    hub->attachFromOpenPanel();
    hub->attachFromOpenPanel();
    focus.clear();
    // An empty list is how the panel reports a cancel. Nothing is imported, but the composer still
    // gets the focus back.
    emit chooser.chosen({});
    ASSERT_TRUE(pumpUntil([&] { return focus.count() > 0; }));
    EXPECT_EQ(focus.count(), 1);
}

// Listen mode's failure names the cause it carries in the language of the
// moment, whatever its words say (another language's, the capture's own, or
// none), and only the cause it carries: words that name a cause without it
// read as the screen's own sentence.
TEST_F(AssistantHubViewModelTest, ListenModesFailureReadsAsTheCauseItCarries)
{
    ListeningStub listening;
    std::optional<CausedFailure> error;
    makeHub([&](AssistantHubEnvironment& environment) {
        // The hub calls this function when it needs the failure, and the function reads the local
        // variable by reference. Assigning to error is enough to change what the hub sees.
        environment.listening = &listening;
        environment.listeningError = [&] { return error; };
    });
    // The failure is shown only while listening is off, so the stub is stopped before the texts
    // are compared.
    listening.set(false, {});
    SettingsKeys::showModelNames.write(UserDefaults::standard(), false);
    const QStringList words{u"Die Aufnahme ist fehlgeschlagen."_qs, u"pa_context_connect() failed: -1"_qs, QString()};
    for (const char* language : interfaceLanguages) {
        InterfaceLanguageScope scope(language);
        for (const FailureCauseCase& cause : failureCauseCases()) {
            for (const QString& told : words) {
                SCOPED_TRACE(std::string(language) + " · " + cause.name + " · " + told.toStdString());
                // Three different wordings carry the same cause, and each must give the same
                // sentence. The hub therefore goes by the cause and not by the words.
                error = CausedFailure{told, cause.cause};
                EXPECT_EQ(hub->listeningErrorText(), cause.sentence());
            }
            error = CausedFailure{cause.written(true), std::nullopt};
            EXPECT_EQ(hub->listeningErrorText(), localized(u"Speech model could not be prepared."_qs))
                << language << " · " << cause.name;
        }
    }
}

TEST_F(AssistantHubViewModelTest, ListenModesPanelAndFailureFollowItsState)
{
    ListeningStub listening;
    std::optional<CausedFailure> error;
    // Counts the calls that really clear the transcript, so that asking and clearing can be told
    // apart.
    int clearedTranscripts = 0;
    makeHub([&](AssistantHubEnvironment& environment) {
        environment.listening = &listening;
        environment.listeningError = [&] { return error; };
        environment.clearListeningTranscript = [&] { ++clearedTranscripts; };
    });
    // The panel shows while listening runs or while there is a transcript. At the start there is
    // neither.
    EXPECT_FALSE(hub->showsListeningPanel());
    listening.set(true, {});
    EXPECT_TRUE(hub->showsListeningPanel());
    error = CausedFailure{QStringLiteral("capture stopped: /dev/snd/pcmC0D0c busy"), std::nullopt};
    EXPECT_EQ(hub->listeningErrorText(), QString()); // not while listening
    listening.set(false, QStringLiteral("what was said"));
    EXPECT_TRUE(hub->showsListeningPanel()); // the captured transcript keeps it
    EXPECT_EQ(hub->listeningErrorText(), u"Speech model could not be prepared."_qs);
    // Dismissing hides this failure even though the function still returns it. The next one has
    // other words and is shown again, so a dismissal does not silence later failures.
    hub->dismissListeningError();
    EXPECT_EQ(hub->listeningErrorText(), QString());
    error = CausedFailure{QStringLiteral("another failure"), std::nullopt};
    EXPECT_FALSE(hub->listeningErrorText().isEmpty());

    // Clearing the transcript asks first, with the sentence for a stopped session.
    hub->deletion()->requestTranscriptDeletion();
    EXPECT_EQ(hub->deletion()->chatDeletionMessage(), u"The captured transcript will be deleted. Saved chat answers are kept."_qs);
    EXPECT_EQ(clearedTranscripts, 0);
    hub->deletion()->confirmChatDeletion();
    EXPECT_EQ(clearedTranscripts, 1);
    // With listening on again the same request gives the other sentence, so the wording follows
    // the state at the time of the request.
    listening.set(true, QStringLiteral("what was said"));
    hub->deletion()->requestTranscriptDeletion();
    EXPECT_TRUE(hub->deletion()->chatDeletionMessage().contains(u"Listening continues"_qs));
    hub->deletion()->cancelChatDeletion();
    EXPECT_EQ(clearedTranscripts, 1);
}

TEST_F(AssistantHubViewModelTest, NothingIsDeletedBeforeTheConfirmationsButton)
{
    // Both chats get two messages, so that a clear or a deletion of the wrong one would be seen in
    // the counts.
    const auto older = seedChat("Older", 2, at("2026-03-01T08:00:00Z"));
    const auto newer = seedChat("Newer", 2, at("2026-03-01T09:00:00Z"));
    makeHub();
    startUp();
    select(newer.id);
    EXPECT_EQ(hub->conversationsMenuTitle(), u"Newer"_qs);

    // Clearing: the menu records the target, the dialog asks; Cancel keeps all.
    hub->requestClearChat();
    ASSERT_TRUE(hub->deletion()->hasChatDeletion());
    EXPECT_EQ(hub->deletion()->chatDeletionTitle(), u"Clear chat?"_qs);
    hub->deletion()->cancelChatDeletion();
    EXPECT_FALSE(hub->deletion()->hasChatDeletion());
    // A deletion would finish on the event loop, so the queue is run before counting. Reading the
    // messages at once would prove nothing.
    drainMainThread();
    EXPECT_EQ(store->messages().size(), 2u);

    hub->requestClearChat();
    hub->deletion()->confirmChatDeletion();
    // The dialog's target is dropped at once on confirming, while the store empties the chat
    // later.
    EXPECT_FALSE(hub->deletion()->hasChatDeletion());
    // Waiting for the store to take input again matters as much as the empty list, because the
    // deletion of the whole chat starts right after.
    ASSERT_TRUE(pumpUntil([&] { return store->messages().empty() && store->isReadyForInput(); }));

    // Deleting the conversation: the flag only asks.
    hub->requestDeleteConversation();
    // The conversation's deletion has a flag of its own, apart from the target used for clearing.
    // Raising it leaves both chats in the store.
    EXPECT_TRUE(hub->confirmDeleteConversation());
    drainMainThread();
    EXPECT_EQ(store->conversations().size(), 2u);
    hub->deleteSelectedConversation();
    // The flag falls immediately, so the dialog closes without waiting for the store to finish.
    EXPECT_FALSE(hub->confirmDeleteConversation());
    ASSERT_TRUE(pumpUntil([&] { return store->conversations().size() == 1 && store->isReadyForInput(); }));
    EXPECT_EQ(store->conversations().front().id, older.id);
}

TEST_F(AssistantHubViewModelTest, WhileAnAnswerGeneratesTheMenuAndTheDeletionWaitForTheStore)
{
    const auto other = seedChat("Other", 0, at("2026-03-01T08:00:00Z"));
    const auto chat = seedChat("Talking", 2, at("2026-03-01T09:00:00Z"));
    makeHub();
    startUp();
    select(chat.id);
    EXPECT_TRUE(hub->canCreateConversation());
    EXPECT_TRUE(hub->canClearChat());
    EXPECT_TRUE(hub->canDeleteConversation());

    // Sets the state directly, without a model or a real answer. The hub has to follow it in all
    // three permissions.
    store->answerProgress().setGenerating(true);
    EXPECT_FALSE(hub->canCreateConversation());
    EXPECT_FALSE(hub->canClearChat());
    EXPECT_FALSE(hub->canDeleteConversation());
    const auto& entries = hub->conversations()->currentEntries();
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& entry : entries)
        EXPECT_EQ(entry.enabled, entry.id == chat.id); // only the selected chat

    // A confirmation already open when the answer started deletes nothing.
    hub->setConfirmDeleteConversation(true);
    hub->deleteSelectedConversation();
    // Switching is refused too, although the menu entry is bypassed here. The selection below is
    // still the chat with the running answer.
    hub->selectConversation(other.id.toString());
    drainMainThread();
    EXPECT_EQ(store->conversations().size(), 2u);
    EXPECT_EQ(store->selectedConversationID(), chat.id);
    // Ends the pretended answer before the fixture is torn down.
    store->answerProgress().setGenerating(false);
}

TEST_F(AssistantHubViewModelTest, ClearChatNeedsSomethingToClearAndABlankDraftCounts)
{
    // The chat has no messages, files or draft, so there is nothing to clear and the start area is
    // shown.
    seedChat("Empty", 0, at("2026-03-01T09:00:00Z"));
    makeHub();
    startUp();
    EXPECT_FALSE(hub->canClearChat());
    EXPECT_EQ(hub->chatArea(), u"start"_qs);
    // A single blank is text the user would lose, so the draft is not trimmed before it is judged.
    store->setDraft(QStringLiteral(" "));
    EXPECT_TRUE(hub->canClearChat());
}

TEST_F(AssistantHubViewModelTest, InstructionsKeepFourThousandCharactersAsTheUserCountsThem)
{
    seedChat("Notes", 0, at("2026-03-01T09:00:00Z"));
    makeHub();
    startUp();
    // Each of these emoji is one character to the user but seven UTF-16 units: two for the woman,
    // two for the skin tone, one joiner and two for the laptop. 4001 of them are 28007 units, of
    // which 4000 whole emoji, or 28000 units, are kept. A limit counted in units would stop far
    // earlier and could cut one apart.
    QString emoji;
    for (int i = 0; i < 4001; ++i)
        emoji += QStringLiteral("👩🏽‍💻");
    hub->answerSettings()->editInstructions(emoji);
    EXPECT_EQ(graphemeCount(hub->answerSettings()->instructionsText()), 4000);
    EXPECT_EQ(hub->answerSettings()->instructionsCounter(), u"4000 / 4000"_qs);
    // Closing writes the edit to the chat, so the limit is checked on what is stored and not just
    // on what the editor shows.
    hub->closeInstructions();
    EXPECT_EQ(graphemeCount(store->selectedConversation()->preferences.customInstructions), 4000);
}

TEST_F(AssistantHubViewModelTest, QuickEditsAreWrittenOnceAfterAQuietMomentAndTheFileHoldsTheLast)
{
    const auto chat = seedChat("Notes", 0, at("2026-03-01T09:00:00Z"));
    makeHub();
    startUp();
    // Runs what the start left in the queue, so that the spy below counts changes caused by the
    // edits alone.
    drainMainThread();
    QSignalSpy storeChanges(store.get(), &AssistantChatControl::changed);
    QString typed;
    // Twenty edits come 50 ms apart, a whole second in all, and each starts the wait of 300 ms
    // again. A timer that ran on from the first edit would have written in the middle of the loop.
    for (int i = 0; i < 20; ++i) {
        typed += QChar(u'a' + i);
        hub->answerSettings()->editInstructions(typed);
        advance(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(storeChanges.count(), 0);
    EXPECT_EQ(hub->answerSettings()->instructionsText(), typed);      // the editor shows what was typed
    // The loop already moved the clock 50 ms past the last edit, and 50 + 249 = 299. One more
    // millisecond completes the 300 and brings exactly one change.
    advance(std::chrono::milliseconds(249)); // 299 ms after the last edit
    EXPECT_EQ(storeChanges.count(), 0);
    advance(std::chrono::milliseconds(1));
    EXPECT_EQ(storeChanges.count(), 1);
    EXPECT_EQ(store->selectedConversation()->preferences.customInstructions, typed);

    // The record on disk holds the last text once the repository's queue has run.
    ASSERT_TRUE(pumpUntil([&] {
        // The store's change comes before the file is written, so the file is read again on each
        // turn. A file that cannot be opened or still holds older text counts as not ready.
        QFile file(repository->conversationFolder(chat.id) + QStringLiteral("/conversation.json"));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const auto stored = AssistantConversation::fromJson(QJsonDocument::fromJson(file.readAll()).object());
        return stored.preferences.customInstructions == typed;
    }));

    // Closing the editor writes a pending edit at once.
    hub->answerSettings()->editInstructions(typed + QStringLiteral("!"));
    hub->setShowInstructions(true);
    hub->closeInstructions();
    EXPECT_EQ(store->selectedConversation()->preferences.customInstructions, typed + QStringLiteral("!"));
    // One change from the quiet moment and one from the closing make two.
    EXPECT_EQ(storeChanges.count(), 2);
}

// A message's text reaches the row escaped: a tag an answer or a tool result
// holds is text, never markup that could load an address.
TEST_F(AssistantHubViewModelTest, TheTranscriptRowsShowMarkupAsText)
{
    const auto chat = seedChat("Markup", 0, at("2026-03-01T09:00:00Z"));
    AssistantMessage message;
    message.conversationID = chat.id;
    message.role = AssistantMessageRole::assistant;
    message.text = u"<img src=\"http://example.org/x\"> **done**"_qs;
    // The message is saved before the hub exists, so it comes in with the normal load.
    repository->appendMessage(message);
    makeHub();
    startUp();
    select(chat.id);
    ASSERT_EQ(hub->transcript()->rowCount(), 1);
    // The angle brackets and quotes turn into entities, while the Markdown stars become a real
    // bold tag. The text has to be escaped before the Markdown is converted, or the row's own bold
    // tag would be escaped as well.
    EXPECT_EQ(shownRow(0)->bodyText(), u"&lt;img src=&quot;http://example.org/x&quot;&gt; <b>done</b>"_qs);
}

// The confirmation deletes the chat it was opened for, even when another is
// selected before the answer.
TEST_F(AssistantHubViewModelTest, ADeletionConfirmedAfterASwitchDeletesTheChatItNamed)
{
    const auto first = seedChat("First", 0, at("2026-03-01T08:00:00Z"));
    const auto second = seedChat("Second", 0, at("2026-03-01T09:00:00Z"));
    makeHub();
    startUp();
    select(first.id);
    // Records the first chat as the one to delete. The selection then moves to the second, and
    // using the current selection at the button would delete the wrong chat.
    hub->requestDeleteConversation();
    select(second.id);
    hub->deleteSelectedConversation();
    ASSERT_TRUE(pumpUntil([&] { return store->isReadyForInput() && store->conversations().size() == 1; }));
    EXPECT_EQ(store->conversations().front().id, second.id);
}

TEST_F(AssistantHubViewModelTest, TheTranscriptShowsTheNewestSixtyAndWidensForNewMessages)
{
    // One message more than the window holds, beside a chat that fills it exactly. 61 - 60 = 1
    // message is hidden, so the first row is "Message 2".
    const auto longChat = seedChat("Long", 61, at("2026-03-01T09:00:00Z"));
    const auto shortChat = seedChat("Short", 60, at("2026-03-01T08:00:00Z"));
    makeHub();
    startUp();
    select(longChat.id);
    EXPECT_EQ(hub->chatArea(), u"transcript"_qs);
    EXPECT_EQ(hub->transcript()->rowCount(), 60);
    EXPECT_EQ(shownRow(0)->bodyText(), u"Message 2"_qs);
    EXPECT_TRUE(hub->scroll()->showsEarlierMessages());
    // Asking for earlier messages widens the window enough to take in the hidden one, after which
    // the offer to show more goes away.
    hub->scroll()->showEarlierMessages();
    EXPECT_EQ(hub->transcript()->rowCount(), 61);
    EXPECT_FALSE(hub->scroll()->showsEarlierMessages());

    // Scrolled up, then a chat switch: the newest 60 of the other chat, at the end.
    hub->scroll()->updateAtChatBottom(false);
    EXPECT_FALSE(hub->scroll()->atChatBottom());
    // Continues when the store has called done, so the checks below see the state after the
    // switch.
    await([&](auto done) { store->selectConversation(shortChat.id, done); });
    EXPECT_TRUE(hub->scroll()->atChatBottom());
    // The wider limit belonged to the long chat and falls back to 60. The short chat has exactly
    // 60 messages, so none is hidden and nothing earlier is offered.
    EXPECT_EQ(hub->scroll()->visibleMessageLimit(), 60);
    EXPECT_EQ(hub->transcript()->rowCount(), 60);
    EXPECT_FALSE(hub->scroll()->showsEarlierMessages());
}

TEST_F(AssistantHubViewModelTest, AnswerSettingsWriteTheSelectedChatAndThinkingIsGlobal)
{
    seedChat("Chat", 0, at("2026-03-01T09:00:00Z"));
    makeHub();
    startUp();
    EXPECT_EQ(hub->answerSettings()->persona(), u"general"_qs);
    EXPECT_EQ(hub->answerSettings()->tone(), u"neutral"_qs);
    EXPECT_EQ(hub->answerSettings()->verbosity(), u"balanced"_qs);
    EXPECT_EQ(hub->answerSettings()->outputFormat(), u"markdown"_qs);
    // Moves the fixture's clock past the chat's seeded time, so that the time stamp checked below
    // can only come from these edits.
    clock = at("2026-03-02T12:00:00Z");
    hub->answerSettings()->setTone(QStringLiteral("friendly"));
    hub->answerSettings()->setPersona(QStringLiteral("researcher"));
    hub->answerSettings()->setVerbosity(QStringLiteral("detailed"));
    hub->answerSettings()->setOutputFormat(QStringLiteral("checklist"));
    // An unknown name is ignored, so the tone stays "friendly" instead of falling back to the
    // default.
    hub->answerSettings()->setTone(QStringLiteral("shouting")); // no such tone: nothing changes
    EXPECT_EQ(hub->answerSettings()->tone(), u"friendly"_qs);
    EXPECT_EQ(hub->answerSettings()->persona(), u"researcher"_qs);
    EXPECT_EQ(hub->answerSettings()->verbosity(), u"detailed"_qs);
    EXPECT_EQ(hub->answerSettings()->outputFormat(), u"checklist"_qs);
    EXPECT_EQ(store->selectedConversation()->updatedAt, clock);

    EXPECT_FALSE(hub->answerSettings()->thinkingEnabled());
    EXPECT_EQ(hub->answerSettings()->thinkingLabel(), u"Thinking off"_qs);
    hub->answerSettings()->toggleThinking();
    // Thinking is read from the settings and not from the chat, so it is the same whichever chat
    // is selected.
    EXPECT_TRUE(SettingsKeys::assistantThinking.read(defaults));
    EXPECT_EQ(hub->answerSettings()->thinkingLabel(), u"Thinking on"_qs);
}

// The views bind to the screen's parts: each part tells of a chat switch, and
// the answer settings of a thinking switch made elsewhere, so no view keeps
// showing what the chat or the setting was before.
TEST_F(AssistantHubViewModelTest, EachPartTellsOfAChatSwitchAndOfASettingChangedElsewhere)
{
    const auto first = seedChat("First", 0, at("2026-03-01T08:00:00Z"));
    const auto second = seedChat("Second", 2, at("2026-03-01T09:00:00Z"));
    makeHub();
    startUp();
    select(first.id);
    hub->answerSettings()->setTone(QStringLiteral("friendly"));
    // The spies start after the first chat's tone was changed, so what they count comes from the
    // switch and not from that edit.
    QSignalSpy settings(hub->answerSettings(), &AssistantAnswerSettingsModel::changed);
    QSignalSpy deletion(hub->deletion(), &AssistantChatDeletionModel::changed);
    QSignalSpy scroll(hub->scroll(), &AssistantTranscriptScrollModel::changed);

    select(second.id);
    EXPECT_GT(settings.count(), 0);
    EXPECT_GT(deletion.count(), 0);
    EXPECT_GT(scroll.count(), 0);
    // The first chat was set to "friendly". Reading "neutral" shows that the settings now speak
    // for the second chat.
    EXPECT_EQ(hub->answerSettings()->tone(), u"neutral"_qs);

    settings.clear();
    // Written straight to the settings, past the model, as another screen would do it. The model
    // has to notice by itself, and the test waits because the notice may come in a later turn.
    SettingsKeys::assistantThinking.write(defaults, true);
    ASSERT_TRUE(pumpUntil([&] { return settings.count() > 0; }));
    EXPECT_TRUE(hub->answerSettings()->thinkingEnabled());
}

TEST_F(AssistantHubViewModelTest, RecentItemsCollapseIsKeptInTheSettings)
{
    // No chat is seeded and the hub is not started up, since the setting does not depend on
    // either.
    makeHub();
    EXPECT_FALSE(hub->recentCollapsed());
    QSignalSpy presentation(hub.get(), &AssistantHubViewModel::presentationChanged);
    hub->setRecentCollapsed(true);
    EXPECT_TRUE(SettingsKeys::assistantRecentCollapsed.read(defaults));
    // The value is stored at once, but the hub's signal is waited for. A view bound to it would
    // otherwise keep drawing the old state.
    ASSERT_TRUE(pumpUntil([&] { return presentation.count() > 0; }));
    EXPECT_TRUE(hub->recentCollapsed());
}

TEST_F(AssistantHubViewModelTest, AVoiceTranscriptJoinsTheDraftAfterOneBlank)
{
    seedChat("Chat", 0, at("2026-03-01T09:00:00Z"));
    makeHub();
    startUp();
    QSignalSpy focus(hub.get(), &AssistantHubViewModel::composerFocusRequested);
    // The spoken text is trimmed, the draft is not. "Note" and " more " give "Note more", while
    // "Note " keeps its own blank and gets the joining one too, so there are two. A draft of
    // blanks alone is replaced, and speech of blanks alone changes nothing and does not move the
    // focus.
    const struct {
        QString draft;
        QString spoken;
        QString expected;
        bool focuses;
    } cases[] = {
        {"", "  hello \n", "hello", true},
        {"   ", "hello", "hello", true},
        {"Note", " more ", "Note more", true},
        {"Note ", "more", "Note  more", true},
        {"Note", " \n ", "Note", false},
    };
    for (const auto& item : cases) {
        store->setDraft(item.draft);
        // Cleared after the draft is set, so only the appending is counted.
        focus.clear();
        hub->appendVoiceTranscript(item.spoken);
        EXPECT_EQ(store->draft(), item.expected) << item.draft.toStdString();
        EXPECT_EQ(focus.count() > 0, item.focuses) << item.draft.toStdString();
    }
}

TEST_F(AssistantHubViewModelTest, TheSourcesPopoversActionsCloseItFirst)
{
    int workspaceOpenings = 0;
    makeHub([&](AssistantHubEnvironment& environment) {
        // The hub does not open the workspace itself but calls this function, which lets the test
        // count the openings without a window.
        environment.openResearchWorkspace = [&] { ++workspaceOpenings; };
    });
    hub->setShowResearchSources(true);
    hub->manageLibraryFromSources();
    // The popover is closed by the hub, without the view's help, and the workspace is opened once.
    EXPECT_FALSE(hub->showResearchSources());
    EXPECT_EQ(workspaceOpenings, 1);
    hub->setShowResearchSources(true);
    hub->attachFromSources(); // no attach panel here: only the popover closes
    EXPECT_FALSE(hub->showResearchSources());
}

} // namespace
} // namespace qm::test
