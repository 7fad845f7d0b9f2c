// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantHubViewModel.h"
#include "assistant/view/AssistantViewModule.h"
#include "assistant/view/messages/AssistantMessageRowModel.h"
#include "chat/AssistantStoreResearchFixture.h"
#include "chat/SendPipelineFixture.h"
#include "harness/ViewHarness.h"
#include "llm/query/LLMQuery.h"
#include "platform/InMemoryUserDefaults.h"
#include "support/fakes/FakeSpeechSynthesizerControl.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <map>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qm::test {
namespace {

// Runs the actions offered on a message (read aloud, copy, delete, retry, reasoning, saved
// research) through the hub's messageActions() and checks the outcome in the row models, the
// store, the repository and, for reading aloud, the buttons on screen. Most tests seed and select
// a chat first and build the hub over the loaded store. Actions take the message id as text
// without braces, while rows are looked up by the id itself. Deleting, retrying and opening
// research finish through the event loop, so those tests pump until the result is there.
const QStringList imports{QStringLiteral("Quillmarsh.Assistant"), QStringLiteral("Quillmarsh.Ui")};

// The chat screen over a chat store whose turns answer "Answered.", with a
// read-aloud engine that plays from a speak until a stop.
class AssistantMessageActionsTest : public SendPipelineFixture {
protected:
    InMemoryUserDefaults defaults;
    std::shared_ptr<FakeSpeechSynthesizerControl> voice = std::make_shared<FakeSpeechSynthesizerControl>();
    std::unique_ptr<AssistantHubViewModel> hub;

    void makeHub()
    {
        // The store's answer actions and the hub get the same fake, so both deal with one engine
        // and calls() is one log. The hub's raw pointer stays valid because the fixture holds the
        // voice and destroys it after the hub.
        store->answerActions().setReadAloud(voice);
        AssistantHubEnvironment environment;
        environment.store = store.get();
        environment.defaults = &defaults;
        environment.speech = voice.get();
        hub = std::make_unique<AssistantHubViewModel>(std::move(environment));
    }
    // A chat of the given messages, selected; their ids in order.
    std::vector<QUuid> seed(const std::vector<AssistantMessage>& messages)
    {
        AssistantConversation chat;
        chat.title = QStringLiteral("Talk");
        repository->createConversation(chat);
        std::vector<QUuid> ids;
        for (AssistantMessage message : messages) {
            message.conversationID = chat.id;
            // The id is taken from the message that appendMessage() returns, so ids[1] names the
            // second message as it was stored.
            ids.push_back(repository->appendMessage(message).id);
        }
        // The chat was written to the repository directly, so the store has to load it before it
        // can be selected.
        load();
        select(chat.id);
        return ids;
    }
    static AssistantMessage said(AssistantMessageRole role, const QString& text)
    {
        AssistantMessage message;
        message.role = role;
        message.text = text;
        return message;
    }
    AssistantMessageRowModel* row(const QUuid& id) const { return hub->transcript()->rowModel(id); }
    // QUuid writes braces around an id by default; the actions are given the bare form.
    QString idText(const QUuid& id) const { return id.toString(QUuid::WithoutBraces); }
};

// Reading B while A is read moves Stop to B; Stop ends reading for both, and
// the row's button says so.
TEST_F(AssistantMessageActionsTest, ReadAloudOnAnotherAnswerMovesStopToIt)
{
    const auto ids = seed({said(AssistantMessageRole::user, u"One?"_qs), said(AssistantMessageRole::assistant, u"A."_qs),
                           said(AssistantMessageRole::user, u"Two?"_qs), said(AssistantMessageRole::assistant, u"B."_qs)});
    makeHub();
    const QUuid a = ids[1];
    const QUuid b = ids[3];
    ViewHarness harness;
    AssistantViewModule::prepareEngine(harness.engine(), &harness.appearance());
    QQuickItem* view = harness.load(QStringLiteral("AssistantChatTranscript"),
                                    {{QStringLiteral("viewModel"), QVariant::fromValue(hub.get())}}, imports);
    ASSERT_NE(view, nullptr) << harness.warnings().join('\n').toStdString();
    // Tall enough for all four short messages, since a list creates items only for the rows in or
    // near its visible part.
    view->setSize({900, 900});
    const auto buttonTexts = [&] {
        // Each call settles first, so the texts are read from a finished layout after every
        // action.
        harness.settle();
        // Top to bottom, as the rows stand.
        std::map<qreal, QString> byPlace;
        // A std::function because the walk calls itself. Children may come in any order, so the
        // map sorts the buttons by their height in the scene, and hidden buttons are left out.
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName() == u"readAloudButton"_qs && item->isVisible())
                byPlace[item->mapToScene({0, 0}).y()] = item->property("text").toString();
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(view);
        QStringList texts;
        for (const auto& [y, text] : byPlace)
            texts << text;
        return texts;
    };
    EXPECT_EQ(buttonTexts(), (QStringList{u"Read aloud"_qs, u"Read aloud"_qs}));

    hub->messageActions()->readAloud(idText(a));
    EXPECT_TRUE(row(a)->isReadingAloud());
    EXPECT_EQ(buttonTexts(), (QStringList{u"Stop"_qs, u"Read aloud"_qs}));

    // Starts B with no stop in between, so A's row has to give up its Stop because another answer
    // is now read.
    hub->messageActions()->readAloud(idText(b));
    EXPECT_FALSE(row(a)->isReadingAloud());
    EXPECT_TRUE(row(b)->isReadingAloud());
    EXPECT_EQ(buttonTexts(), (QStringList{u"Read aloud"_qs, u"Stop"_qs}));

    hub->messageActions()->stopReading();
    EXPECT_EQ(buttonTexts(), (QStringList{u"Read aloud"_qs, u"Read aloud"_qs}));
    // Moving from A to B is a second speak with no stop before it; the single stop comes from
    // stopReading().
    EXPECT_EQ(voice->calls(), (QStringList{u"readAloud.speak(A.|)"_qs, u"readAloud.speak(B.|)"_qs, u"readAloud.stop"_qs}));
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// Copy replaces whatever the clipboard held with exactly the answer's text,
// its citation markers gone; the same answer on screen numbers them.
TEST_F(AssistantMessageActionsTest, CopyPutsExactlyTheAnswerTextWithoutMarkersOnTheClipboard)
{
    // The marker's "c1" is the id of the citation below, which is how the text and its source are
    // matched.
    AssistantMessage answer = said(AssistantMessageRole::assistant, u"Rivers bend [QM-CIT:c1] often."_qs);
    AssistantRAGCitation cited;
    cited.id = u"c1"_qs;
    cited.sourceID = u"s1"_qs;
    answer.citations = std::vector{cited};
    answer.citationValidationVersion = LLMQuery::citationValidationVersion;
    const auto ids = seed({said(AssistantMessageRole::user, u"Rivers?"_qs), answer});
    makeHub();
    // Holds HTML as well as text, so the check for HTML below shows that the whole content was
    // replaced and not just its text. The clipboard takes ownership, so the test must not delete
    // it.
    auto* held = new QMimeData;
    held->setHtml(u"<p>earlier</p>"_qs);
    held->setText(u"earlier"_qs);
    QGuiApplication::clipboard()->setMimeData(held);

    hub->messageActions()->copy(idText(ids[1]));

    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    // The marker goes together with one of the two spaces around it, so "bend" and "often" stay
    // one space apart. On screen the first citation becomes [1] instead.
    EXPECT_EQ(copied->text(), u"Rivers bend often."_qs);
    EXPECT_FALSE(copied->hasHtml());
    EXPECT_EQ(row(ids[1])->plainText(), u"Rivers bend [1] often."_qs);
}

// Delete only names the exchange; nothing goes until the dialog's Delete, and
// a busy chat cannot even ask.
TEST_F(AssistantMessageActionsTest, AnExchangeIsDeletedOnlyAfterTheConfirmation)
{
    const auto ids = seed({said(AssistantMessageRole::user, u"Keep?"_qs), said(AssistantMessageRole::assistant, u"Kept."_qs),
                           said(AssistantMessageRole::user, u"Drop?"_qs), said(AssistantMessageRole::assistant, u"Dropped."_qs)});
    makeHub();
    AssistantMessageActions& actions = *hub->messageActions();

    // Marks the chat as busy by hand, with no turn running, so the refusal can be checked at once.
    store->answerProgress().setGenerating(true);
    actions.requestDeletion(idText(ids[3]));
    EXPECT_FALSE(hub->deletion()->hasChatDeletion());
    store->answerProgress().setGenerating(false);

    actions.requestDeletion(idText(ids[3]));
    ASSERT_TRUE(hub->deletion()->hasChatDeletion());
    EXPECT_EQ(hub->deletion()->chatDeletionTitle(), u"Delete answer?"_qs);
    hub->deletion()->cancelChatDeletion();
    // Gives a deletion queued by mistake the chance to run before the messages are counted.
    drainMainThread();
    EXPECT_EQ(repository->loadMessages(*store->selectedConversationID()).size(), 4u);

    actions.requestDeletion(idText(ids[3]));
    // Counted again between the request and the confirmation, and in the repository, because that
    // is where a deletion would last.
    EXPECT_EQ(repository->loadMessages(*store->selectedConversationID()).size(), 4u);
    hub->deletion()->confirmChatDeletion();
    // The answer goes; its question and the other exchange stay.
    ASSERT_TRUE(QM_PUMP_UNTIL(store->messages().size() == 3));
    const auto kept = repository->loadMessages(*store->selectedConversationID());
    ASSERT_EQ(kept.size(), 3u);
    // The question "Drop?" is now the last message: removing ids[3] leaves ids[0] to ids[2] in
    // their order.
    EXPECT_EQ(kept[2].id, ids[2]);
    EXPECT_EQ(hub->transcript()->rowCount(), 3);
}

// Retry answers the failed answer's question again in that same answer.
TEST_F(AssistantMessageActionsTest, RetryReusesTheFailedAnswersID)
{
    makeHub();
    load();
    // Makes the next turn throw, which the store turns into an answer with the failed status.
    store->setAnswerRun([](AssistantAgentHost&, const AssistantAgent::Request&, std::stop_token) -> AssistantAgentResult {
        throw std::runtime_error("no luck");
    });
    type(u"First question"_qs);
    store->submitDraft();
    // Both conditions matter, because isGenerating() is also false before the turn has begun; two
    // messages mean that the question and its answer exist.
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->isGenerating() && store->messages().size() == 2));
    const QUuid failed = store->messages().back().id;
    ASSERT_EQ(store->messages().back().status, AssistantMessageStatus::failed);
    EXPECT_TRUE(row(failed)->showsStatusLine());

    // Puts the fixture's working answer run back in place of the throwing one, so the retry can
    // succeed.
    wire(*store);
    hub->messageActions()->retry(idText(failed));
    ASSERT_TRUE(QM_PUMP_UNTIL(answered()));
    const auto stored = repository->loadMessages(*store->selectedConversationID());
    // Still two messages: the retry wrote into the failed answer and added neither a question nor
    // an answer.
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].id, failed);
    EXPECT_EQ(stored[1].text, u"Answered."_qs);
    EXPECT_FALSE(row(failed)->showsStatusLine());
}

// Reasoning opens per message and stays open across redraws.
TEST_F(AssistantMessageActionsTest, TogglingReasoningOpensOnlyThatMessage)
{
    AssistantMessage first = said(AssistantMessageRole::assistant, u"One."_qs);
    first.reasoning = u"First thought."_qs;
    AssistantMessage second = said(AssistantMessageRole::assistant, u"Two."_qs);
    second.reasoning = u"Second thought."_qs;
    const auto ids = seed({first, second});
    makeHub();
    // Opens the second message while the first has reasoning too, so a state shared between rows
    // would show in the first one.
    hub->messageActions()->toggleReasoning(idText(ids[1]));
    EXPECT_FALSE(row(ids[0])->reasoningExpanded());
    EXPECT_TRUE(row(ids[1])->reasoningExpanded());
    store->setDraft(u"typing"_qs); // any redraw keeps it
    EXPECT_TRUE(row(ids[1])->reasoningExpanded());
    hub->messageActions()->toggleReasoning(idText(ids[1]));
    EXPECT_FALSE(row(ids[1])->reasoningExpanded());
}

// The saved research of an answer opens in the workspace on its task (and
// passage); a task that is gone says so and opens nothing.
class AssistantSavedResearchTest : public AssistantStoreResearchFixture {};

TEST_F(AssistantSavedResearchTest, OpensTheTaskAtThePassageOrSaysItIsGone)
{
    const ResearchDossier dossier = savedResearch({notes});
    loadChats();
    // Records the passage of each call, so its size tells how often the workspace was opened. It
    // is declared before the hub, as the defaults are, because the hub keeps a reference to it
    // through the callback.
    std::vector<std::optional<QUuid>> opened;
    AssistantHubEnvironment environment;
    InMemoryUserDefaults defaults;
    environment.store = chat.get();
    environment.defaults = &defaults;
    environment.openResearchTask = [&opened](const std::optional<QUuid>& passage) { opened.push_back(passage); };
    AssistantHubViewModel hub(std::move(environment));

    const QUuid passage = dossier.evidence.front().id;
    hub.messageActions()->openSavedResearchTask(dossier.id, passage);
    // The task opens after the call has returned; the callback's record is the sign that it did.
    ASSERT_TRUE(QM_PUMP_UNTIL(!opened.empty()));
    EXPECT_EQ(opened.front(), passage);
    ASSERT_TRUE(operations->selectedDossier().has_value());
    EXPECT_EQ(operations->selectedDossier()->id, dossier.id);

    // A newly made id matches no saved dossier, so this takes the path of a task that is gone.
    hub.messageActions()->openSavedResearch(QUuid::createUuid().toString(QUuid::WithoutBraces));
    ASSERT_TRUE(QM_PUMP_UNTIL(chat->errorMessage().has_value()));
    EXPECT_EQ(*chat->errorMessage(), u"This saved research is no longer available in the library."_qs);
    // Still the one call from the first half, so the failed opening reported its error without
    // calling openResearchTask.
    EXPECT_EQ(opened.size(), 1u);
}

} // namespace
} // namespace qm::test
