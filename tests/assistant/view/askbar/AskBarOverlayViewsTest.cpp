// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/askbar/answer/AskBarViewModel.h"
#include "assistant/askbar/answer/MemoryAskBarSurroundings.h"
#include "assistant/askbar/answer/ScriptedAskEngine.h"
#include "assistant/view/AssistantViewModule.h"
#include "base/WorkPool.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"

#include <QDir>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>

namespace qm::test {
namespace {

// The overlay over a scripted engine, loaded offscreen as the panel shows it.
struct Card {
    ScriptedAskEngine engine;
    MemoryAskBarSurroundings around;
    InMemoryUserDefaults defaults;
    WorkPool work;
    // The model is handed pointers to the members above, so it is declared last: they are built
    // before it and destroyed after it.
    AskBarViewModel model{{&around, &defaults, engine.asker(), &work}};

    // The reply is scripted before submit so that the engine has it when the question arrives. The
    // wait needs both a finished request and a model that stopped thinking. finished() counts from
    // the start of the card, so its half of the condition tells something for the first question
    // of a card only.
    void ask(const QString& question, ScriptedAskEngine::Reply reply)
    {
        engine.script(question, std::move(reply));
        model.setQuestion(question);
        model.submit();
        EXPECT_TRUE(pumpUntil([&] { return engine.finished() > 0 && !model.isThinking(); }));
        drainMainThread();
    }
};

// Each test runs once per pair of theme and language. The language goes into the process-wide
// standard defaults, so TearDown puts English back for the tests that follow. The theme goes into
// the harness's own defaults, in load, and needs no such reset.
class AskBarOverlayViewsTest : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {
protected:
    QString theme() const { return QString::fromLatin1(std::get<0>(GetParam())); }
    QString language() const { return QString::fromLatin1(std::get<1>(GetParam())); }
    void SetUp() override { UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), language()); }
    void TearDown() override { UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs); }

    // Returns null when the overlay cannot be loaded, which callers assert on before using it. The
    // overlay holds a pointer to card.model, so the card has to outlive the harness: callers
    // declare the card first.
    QQuickItem* load(ViewHarness& harness, Card& card)
    {
        AssistantViewModule::prepareEngine(harness.engine(), &harness.appearance());
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
        QQuickItem* overlay = harness.load(u"AskBarOverlay"_qs, {{u"viewModel"_qs, QVariant::fromValue(&card.model)}},
                                           {u"Quillmarsh.Ui"_qs, u"Quillmarsh.Assistant"_qs});
        if (overlay)
            harness.settle();
        return overlay;
    }

    // A picture is written only when QM_RENDER_DIR is set, under a name such as
    // askbar-idle-dark-en.png, so the runs for different themes and languages do not overwrite one
    // another. The check for QML warnings runs either way.
    void finish(ViewHarness& harness, const QString& name)
    {
        harness.settle();
        const QString folder = qEnvironmentVariable("QM_RENDER_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            harness.grab().save(QStringLiteral("%1/askbar-%2-%3-%4.png").arg(folder, name, theme(), language()));
        }
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
};

// Every item under `root` with this object name, top to bottom.
QList<QQuickItem*> allNamed(QQuickItem* root, const QString& name)
{
    QList<QQuickItem*> found;
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name)
            found << child;
        // The search goes depth first in child order, so a match is listed before the matches
        // nested inside it. root itself is not tested.
        found << allNamed(child, name);
    }
    return found;
}

// A missing item counts as not shown, and so does one inside a hidden parent. A name in a hidden
// list therefore passes whether the item is absent or just invisible.
bool shown(QQuickItem* root, const char* name)
{
    auto* item = findNamed<QQuickItem>(root, QString::fromLatin1(name));
    return item && item->isVisible();
}

TEST_P(AskBarOverlayViewsTest, TheCardInEachState)
{
    const struct {
        const char* name;
        std::function<void(Card&)> prepare;
        std::vector<const char*> visible;
        std::vector<const char*> hidden;
    } states[] = {
        {"idle", [](Card&) {}, {"askSuggestions", "askListenPill", "askContextLine"},
         {"askConversation", "askListenError", "askEngineCheck", "askContinue", "askStop"}},
        {"answer",
         [](Card& card) {
             // Both fields are set before the view exists, so the first drawing already has them.
             // paused goes with askContinue, which this row expects to see and the idle row
             // expects hidden.
             card.around.listen = {true, u"System audio"_qs, u"They talked about the river."_qs, 95};
             card.around.paused = true;
             card.ask(u"What did they just say?"_qs,
                      {{}, u"They said the river rose twice that spring [QM-CIT:c1], and the mill flooded."_qs,
                       {AssistantRAGCitation{u"c1"_qs}}, 3});
         },
         {"askQuestionBubble", "askAnswerBubble", "askCitationSlot", "askReadAloud", "askCopy", "askNew", "askContinue"},
         {"askSuggestions", "askThinkingBubble", "askErrorCard"}},
        {"clarify",
         [](Card& card) {
             // A reply that opens with CLARIFY: and numbered choices is shown as the clarify card,
             // in place of an answer bubble.
             card.ask(u"what did they mean"_qs, {{}, u"CLARIFY:\n1. The river's flood\n2. The mill's owner\n3. The letter"_qs});
         },
         {"askClarifyCard", "askQuestionBubble", "askNew"}, {"askReadAloud", "askCopy", "askAnswerBubble"}},
        {"error",
         [](Card& card) {
             card.around.listen.lastError =
                 CausedFailure{u"Microphone could not be started. Check microphone access and try again."_qs};
             // An empty reply text ends as the error card. Together with the listen error above
             // and the engine check below, this row has three notices up at once.
             card.ask(u"empty"_qs, {{}, {}});
             card.model.pingEngine();
         },
         {"askErrorCard", "askListenError", "askEngineCheck", "askNew"}, {"askReadAloud", "askCopy"}},
        {"thinking",
         [](Card& card) {
             // This row submits directly instead of calling ask, which would wait for a reply that
             // the gate is holding back.
             card.around.download = AskBarSurroundings::Download{u"Gemma"_qs, u"Local AI"_qs, 0.42};
             card.model.setQuestion(u"Summarize the last five minutes"_qs);
             card.model.submit();
         },
         {"askThinkingBubble", "askStop", "askDownloadText"}, {"askSend", "askListenPill", "askSuggestions"}},
    };
    for (const auto& state : states) {
        SCOPED_TRACE(state.name);
        Gate held; // keeps the thinking state's request running until the card is drawn
        // Locals are destroyed in reverse order: the harness with its view first, then the card
        // the view shows, then the gate that the card's engine points to.
        Card card;
        card.engine.script(u"Summarize the last five minutes"_qs, {{}, u"done"_qs, {}, {}, nullptr, &held});
        state.prepare(card);
        ViewHarness harness;
        QQuickItem* overlay = load(harness, card);
        ASSERT_NE(overlay, nullptr) << harness.warnings().join(u'\n').toStdString();
        for (const char* name : state.visible)
            EXPECT_TRUE(shown(overlay, name)) << name;
        for (const char* name : state.hidden)
            EXPECT_FALSE(shown(overlay, name)) << name;
        // A checked answer's one citation is one chip, and its text shows the
        // marker as its number.
        if (QString::fromLatin1(state.name) == u"answer")
            EXPECT_EQ(allNamed(overlay, u"chipLabel"_qs).size(), 1);
        finish(harness, QString::fromLatin1(state.name));
        // In the thinking row the request is still held at the gate, so the model is reset while
        // the gate, card and view all exist.
        card.model.reset();
    }
}

TEST_P(AskBarOverlayViewsTest, TheCardsControlsReachTheFlowAndTheOwner)
{
    Card card;
    card.defaults.setBoolean(SettingsKeys::speakAskAnswers.name(), false);
    ViewHarness harness;
    QQuickItem* overlay = load(harness, card);
    ASSERT_NE(overlay, nullptr) << harness.warnings().join(u'\n').toStdString();

    // The second suggestion asks at once, in the interface language.
    QList<QQuickItem*> suggestions = allNamed(overlay, u"askSuggestion"_qs);
    ASSERT_EQ(suggestions.size(), 4);
    // Index 1 has to be the second suggestion on screen, so the order is taken from y and not from
    // the item tree.
    std::sort(suggestions.begin(), suggestions.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
    QMetaObject::invokeMethod(suggestions[1], "clicked");
    EXPECT_EQ(card.model.question(), suggestions[1]->property("label").toString());
    ASSERT_TRUE(pumpUntil([&] { return card.engine.finished() == 1 && !card.model.isThinking(); }));
    harness.settle();
    EXPECT_TRUE(shown(overlay, "askAnswerBubble"));

    // "Open in chat" closes the panel first, then hands over the question.
    QSignalSpy closed(overlay, SIGNAL(closeRequested()));
    // The signals are declared in QML and have no C++ member to point to, so the spies name them
    // by their text signature.
    QSignalSpy opened(overlay, SIGNAL(openInChatRequested(QString)));
    QSignalSpy resumed(overlay, SIGNAL(continueRequested()));
    QMetaObject::invokeMethod(findNamed<QQuickItem>(overlay, u"askOpenInChat"_qs), "clicked");
    ASSERT_EQ(closed.count(), 1);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.first().first().toString(), card.model.question());

    card.around.paused = true;
    // Assigning paused notifies nobody; update announces the change, so that the view can show
    // askContinue before it is clicked.
    card.around.update();
    harness.settle();
    QMetaObject::invokeMethod(findNamed<QQuickItem>(overlay, u"askContinue"_qs), "clicked");
    EXPECT_EQ(resumed.count(), 1);

    // Escape closes the panel.
    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    // The count is two because "Open in chat" already closed the panel once on the same spy.
    EXPECT_EQ(closed.count(), 2);

    // New empties the panel and shows the suggestions again.
    QMetaObject::invokeMethod(findNamed<QQuickItem>(overlay, u"askNew"_qs), "clicked");
    harness.settle();
    EXPECT_EQ(card.model.question(), QString());
    EXPECT_TRUE(shown(overlay, "askSuggestions"));
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// Two themes times three languages make six runs of each test.
INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, AskBarOverlayViewsTest,
                         ::testing::Combine(::testing::Values("dark", "light"), ::testing::Values("en", "ru", "es")));

} // namespace
} // namespace qm::test
