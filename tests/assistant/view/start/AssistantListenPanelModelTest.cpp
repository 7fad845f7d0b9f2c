// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantListenPanelModel.h"

#include "core/settings/SettingsKeys.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/UserDefaults.h"
#include "support/fakes/FakeListeningControl.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

namespace qm::test {
namespace {

// Checks the texts, the visibility and the actions of AssistantListenPanelModel against a fake
// listening controller. State goes from the fake to the model: set() assigns the fields first and
// then emits changed(), the signal on which the model's answers are read again. Actions go the
// other way, and the fake records them by name in the order they arrive. The controller and the
// settings are declared before the model because it is built from them.
struct Panel {
    InMemoryUserDefaults defaults;
    std::shared_ptr<FakeListeningControl> listening = std::make_shared<FakeListeningControl>();
    AssistantListenPanelModel model{listening, defaults};

    void set(bool isListening, const QString& transcript)
    {
        listening->listening = isListening;
        listening->transcript = transcript;
        emit listening->changed();
    }
};

TEST(AssistantListenPanelModelTest, OffAndEmptyShowsNoPanelAndNamesTheAskChord)
{
    Panel panel;
    EXPECT_FALSE(panel.model.panelShown());
    EXPECT_EQ(panel.model.buttonText(), u"Listen"_qs);
    EXPECT_EQ(panel.model.buttonSymbol(), u"ear"_qs);
    EXPECT_EQ(panel.model.askChordText(), u"Ctrl+Alt+Shift+Space"_qs);
    EXPECT_EQ(panel.model.buttonToolTip(),
              u"Let the assistant hear this computer (system audio / mic). Ask anything about what is playing — here "
              "or with Ctrl+Alt+Shift+Space over any window."_qs);

    // The chord follows its settings.
    QSignalSpy changed(&panel.model, &AssistantListenPanelModel::changed);
    // This write moves the last key of the chord from Space to C and leaves the three modifiers as
    // they were.
    SettingsKeys::askHotkeyKey.write(panel.defaults, 8);
    // At least one signal is asked for, so a write announced more than once passes too.
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(panel.model.askHint(), u"ask here or with Ctrl+Alt+Shift+C over any window"_qs);
}

TEST(AssistantListenPanelModelTest, FollowsTheSessionFromCapturingToItsTranscript)
{
    Panel panel;
    panel.set(true, QString());
    EXPECT_TRUE(panel.model.panelShown());
    EXPECT_EQ(panel.model.buttonText(), u"Listening"_qs);
    EXPECT_EQ(panel.model.buttonSymbol(), u"ear.fill"_qs);
    EXPECT_EQ(panel.model.buttonToolTip(),
              u"The assistant hears this computer — ask about what is playing. Click to stop."_qs);
    EXPECT_EQ(panel.model.panelTitle(), u"LIVE TRANSCRIPT"_qs);
    // With nothing captured yet the two texts differ: the preview says what to expect, the full
    // text only that there is none.
    EXPECT_EQ(panel.model.preview(), u"Capturing audio… first text appears in ~30 seconds."_qs);
    EXPECT_EQ(panel.model.fullText(), u"No audio captured yet."_qs);
    EXPECT_FALSE(panel.model.hasTranscript()); // Copy all and Clear transcript are disabled

    // After a stop the panel stays while the transcript exists, then goes with it.
    panel.set(false, u"They met at noon."_qs);
    EXPECT_TRUE(panel.model.panelShown());
    // The title follows the listening state, not the transcript: it changes once the session has
    // stopped, although the text is still there.
    EXPECT_EQ(panel.model.panelTitle(), u"Session transcript"_qs);
    panel.set(false, QString());
    EXPECT_FALSE(panel.model.panelShown());
}

// Chunks that wait behind other work say so; the note goes with the wait.
TEST(AssistantListenPanelModelTest, AChunkWaitingBehindOtherWorkIsTold)
{
    Panel panel;
    panel.set(true, QString());
    EXPECT_EQ(panel.model.waitNote(), QString());
    // Set before set() is called, so its one changed() announces the wait together with the new
    // text.
    panel.listening->waiting = true;
    panel.set(true, u"Earlier words."_qs);
    EXPECT_EQ(panel.model.waitNote(), u"Waiting for other work on this computer — new text follows once it ends."_qs);
    // The transcript stays as it is, so only the flag is changed and the signal is sent by hand.
    panel.listening->waiting = false;
    emit panel.listening->changed();
    EXPECT_EQ(panel.model.waitNote(), QString());
}

TEST(AssistantListenPanelModelTest, ThePreviewIsAnEllipsisAndTheLast160Characters)
{
    Panel panel;
    // The 160 are UTF-16 units, and the ellipsis is put in front even of a text shown whole. With
    // the emoji inside the tail there are 1 + 159 + 2 = 162 units, so "x" and one "c" are cut off.
    // With the emoji at the cut there are 10 + 2 + 159 = 171, and the last 160 would begin with
    // its second half, so that half goes too and 159 remain.
    const struct {
        const char* name;
        QString transcript;
        QString preview;
    } cases[] = {
        {"short", u"twenty characters!!"_qs, u"…twenty characters!!"_qs},
        {"long", QString(340, u'a') + QString(160, u'b'), u"…"_qs + QString(160, u'b')},
        // An emoji is two units: whole inside the tail, and dropped rather than broken at the cut.
        {"emoji inside the tail", u"x"_qs + QString(159, u'c') + u"😀"_qs, u"…"_qs + QString(158, u'c') + u"😀"_qs},
        {"emoji at the cut", QString(10, u'd') + u"😀"_qs + QString(159, u'e'), u"…"_qs + QString(159, u'e')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        panel.set(true, c.transcript);
        EXPECT_EQ(panel.model.preview(), c.preview);
        // The full text is never shortened, whatever the preview leaves out.
        EXPECT_EQ(panel.model.fullText(), c.transcript);
    }
}

TEST(AssistantListenPanelModelTest, ActionsReachTheControllerAsTheirNamesSay)
{
    Panel panel;
    panel.model.toggleListening();
    // The attach is recorded ahead of the toggle. After clearCalls() the next action is listed
    // alone, so attaching is not repeated for each action.
    EXPECT_EQ(panel.listening->calls(), (QStringList{u"listening.attach"_qs, u"listening.toggle"_qs}));
    panel.listening->clearCalls();

    // Stop never toggles, so a late press cannot start a new session.
    panel.set(true, u"The tide turns at six."_qs);
    panel.model.stopListening();
    EXPECT_EQ(panel.listening->calls(), QStringList{u"listening.stop"_qs});

    // Clearing asks first, in the variant for a session that goes on.
    QSignalSpy asked(&panel.model, &AssistantListenPanelModel::clearTranscriptRequested);
    panel.model.requestClearTranscript();
    ASSERT_EQ(asked.count(), 1);
    // The argument is true because the session was set to listening above.
    EXPECT_TRUE(asked.at(0).at(0).toBool());
    EXPECT_EQ(panel.listening->calls(), QStringList{u"listening.stop"_qs}); // nothing cleared yet
    // Asking and clearing are separate calls: the request only emits the signal, and this one
    // reaches the controller.
    panel.model.clearTranscript();
    EXPECT_EQ(panel.listening->calls().last(), u"listening.clearTranscript"_qs);

    panel.model.copyTranscript();
    // The text can still be copied after the clear because the fake recorded that call and kept
    // its transcript.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"The tide turns at six."_qs);

    // Expanding is the model's own state with its own signal.
    QSignalSpy expanded(&panel.model, &AssistantListenPanelModel::expandedChanged);
    EXPECT_EQ(panel.model.expandedStateText(), u"Collapsed"_qs);
    panel.model.toggleExpanded();
    EXPECT_TRUE(panel.model.expanded());
    EXPECT_EQ(panel.model.expandedStateText(), u"Expanded"_qs);
    EXPECT_EQ(expanded.count(), 1);
}

} // namespace
} // namespace qm::test
