// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantComposerVoiceModel.h"
#include "VoiceFixture.h"

#include "assistant/view/AssistantViewModule.h"
#include "core/roles/TranscriptionControl.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "platform/UserDefaults.h"
#include "support/Gate.h"
#include "support/fakes/FakeDictationControl.h"

#include <QDir>
#include <QQuickItem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <tuple>

namespace qm::test {
namespace {

using State = AssistantVoiceInputController::State;

// A transcription that stays running until its gate opens or it is stopped,
// so a picture can show the microphone while it transcribes.
class HeldTranscription final : public TranscriptionControl {
public:
    // Closed until opened, which is what keeps the state fixed: `EveryState` opens it in its
    // destructor, after the test body has ended.
    Gate gate;
    // Answers inside the call, so a caller waiting for the preparation goes on without a turn of
    // the event loop.
    void prepareSpeechModel(std::function<void()> done) override { done(); }
    void loadModel(const QString&, bool, bool, NoteRelay, std::stop_token) override {}
    bool transcribeMedia(const QString&, std::stop_token) override { return false; }
    bool transcribeLink(const QString&, std::stop_token) override { return false; }
    void exportSRT(const QString&) override {}
    QString transcribe(std::vector<float>, const QString&, bool, std::optional<LanguageChoice>, bool, bool,
                       std::stop_token stop) override
    {
        // Blocks the calling thread while the test's main thread goes on to load and settle the
        // view. The stop token is handed in as well, so a cancelled transcription does not have to
        // wait for the gate.
        gate.pass(stop);
        return QStringLiteral("hello");
    }
    void setProgressNote(const QString&) override {}
};

// The chat microphone in each of its four states, a fifth one while an answer
// is written, and the global dictation in each of its five, the last of them
// twice: for a missing grant and for a sound server that is not running.
struct EveryState {
    // The index is the row on the canvas: 0 idle, 1 recording, 2 transcribing, 3 failed, 4 idle
    // with an answer being written.
    std::array<ChatMicrophone, 5> microphones;
    // Shared, because the third microphone's controller is given it while the destructor here
    // still needs its gate.
    std::shared_ptr<HeldTranscription> held = std::make_shared<HeldTranscription>();
    InMemoryUserDefaults settings;
    std::array<FakeDictationControl, 6> dictation;
    // Five microphone models at 0 to 4, then six dictation models at 5 to 10. Declared last and so
    // destroyed first, while the microphones, settings and dictation controls they were given
    // addresses of still exist.
    std::vector<std::unique_ptr<AssistantComposerVoiceModel>> models;

    EveryState()
    {
        // Written before the models are made, so each of them starts with this key.
        SettingsKeys::hotkeyModifierRaw.write(settings, u"rightOption"_qs);
        for (ChatMicrophone& microphone : microphones)
            models.push_back(std::make_unique<AssistantComposerVoiceModel>(microphone.controller.get(), settings));
        // recording
        microphones[1].controller->toggle();
        // transcribing, held
        microphones[2].controller->setTranscription(held);
        // The held transcription has to be set before the recording stops, as the second press
        // hands the samples over. Half a second of speech is enough to be transcribed rather than
        // refused as too short.
        microphones[2].controller->toggle();
        microphones[2].speak(0.5);
        microphones[2].controller->toggle();
        // failed: too short
        microphones[3].controller->toggle();
        // No speech lies between the two presses, so the recording ends too short. The test still
        // waits for the failure before it loads the view.
        microphones[3].controller->toggle();
        // idle, while an answer is written
        models[4]->setGenerating(true);

        // `dictation[1]` is left as the fake starts, which gives the idle panel whose hotkey is
        // not ready.
        dictation[0].ready = true;
        dictation[2].set(DictationControl::State::listening);
        dictation[3].set(DictationControl::State::transcribing);
        dictation[4].set(DictationControl::State::permissionNeeded);
        dictation[5].block(DictationControl::Blocker::soundServerUnreachable, QString());
        for (FakeDictationControl& one : dictation) {
            // A model takes either source alone: these have no microphone, and the five above
            // observe no dictation.
            models.push_back(std::make_unique<AssistantComposerVoiceModel>(nullptr, settings));
            // The loop variable must stay a reference, since the model is given the address of the
            // array's own element.
            models.back()->observeDictation(&one);
        }
    }
    // A destructor's body runs before the members are destroyed, so the waiting transcription is
    // let go while its microphone still exists.
    ~EveryState() { held->gate.open(); }

    // Hands out plain pointers that the `unique_ptr`s go on owning, so this object has to outlive
    // the scene that reads the list.
    QVariantList modelList() const
    {
        QVariantList list;
        for (const auto& model : models)
            list.append(QVariant::fromValue(static_cast<QObject*>(model.get())));
        return list;
    }
};

// The parameter is a theme and a language, for example "dark" and "ru".
class AssistantVoiceViewsTest : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {
protected:
    QString theme() const { return QString::fromLatin1(std::get<0>(GetParam())); }
    QString language() const { return QString::fromLatin1(std::get<1>(GetParam())); }
    // The language goes to the standard defaults, which the whole process shares, so `TearDown`
    // puts English back for the tests that follow. GoogleTest runs `TearDown` after a failed
    // assertion too.
    void SetUp() override { UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), language()); }
    void TearDown() override { UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs); }

    // Builds a scene around `body` and returns its root; the tests take null as a failed load and
    // print the harness's warnings. The engine is prepared and the theme written before the source
    // is loaded, so the scene is created with both in place.
    QQuickItem* load(ViewHarness& harness, const QByteArray& body, const QVariantList& models, int width, int height)
    {
        AssistantViewModule::prepareEngine(harness.engine(), &harness.appearance());
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
        // `body` is pasted inside the rectangle, so its bindings reach the models through the id,
        // as `canvas.models[2]`. The list starts empty and is filled by the property passed to
        // `loadSource`.
        const QByteArray source = "import QtQuick\nimport QtQuick.Layouts\nimport Quillmarsh.Ui\nimport Quillmarsh.Assistant\n"
                                  "Rectangle {\n"
                                  "    id: canvas\n"
                                  "    property var models: []\n"
                                  "    width: " + QByteArray::number(width) + "\n"
                                  "    height: " + QByteArray::number(height) + "\n"
                                  "    color: QuillmarshPalette.canvas\n"
                                  "    " + body + "\n"
                                  "}\n";
        return harness.loadSource(source, {{u"models"_qs, QVariant::fromValue(models)}});
    }

    // Comes last in a test, so that a warning raised at any earlier step fails it as well.
    void finish(ViewHarness& harness, const QString& name)
    {
        harness.settle();
        const QString folder = qEnvironmentVariable("QM_RENDER_DIR");
        // Pictures are written on request only; the checks are the same without them. The four
        // values go into one `arg` call, so a percent sign in the folder is not read as a
        // placeholder. The states in dark Russian end up in `assistant-voice-states-dark-ru.png`.
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            harness.grab().save(u"%1/assistant-voice-%2-%3-%4.png"_qs.arg(folder, name, theme(), language()));
        }
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
};

// Each microphone state as a button beside its status row, and each dictation
// state as a panel, on one canvas.
TEST_P(AssistantVoiceViewsTest, EveryState)
{
    // Declared before the harness and therefore destroyed after it, as the scene holds pointers to
    // these models.
    EveryState states;
    // Both states are waited for before loading, so the view is built over settled microphones.
    // The transcribing one is checked further down.
    ASSERT_TRUE(ChatMicrophone::reaches(*states.microphones[1].controller, State::recording));
    ASSERT_TRUE(ChatMicrophone::reaches(*states.microphones[3].controller, State::failed));
    ViewHarness harness;
    // The first repeater takes models 0 to 4. The second adds 5 to its index, so panel 0 shows
    // model 5 and panel 5 shows model 10.
    QQuickItem* canvas = load(harness,
        "Column {\n"
        "  x: 20; y: 20; width: parent.width - 40; spacing: 14\n"
        "  Repeater {\n"
        "    model: 5\n"
        "    RowLayout {\n"
        "      required property int index\n"
        "      width: parent.width; spacing: 10\n"
        "      AssistantComposerVoiceButton { objectName: 'mic' + index; voiceModel: canvas.models[index] }\n"
        "      AssistantVoiceStatusRow { objectName: 'row' + index; Layout.fillWidth: true; voiceModel: canvas.models[index] }\n"
        "    }\n"
        "  }\n"
        "  Repeater {\n"
        "    model: 6\n"
        "    AssistantDictationStatusPanel {\n"
        "      required property int index\n"
        "      objectName: 'panel' + index; voiceModel: canvas.models[5 + index]\n"
        "    }\n"
        "  }\n"
        "}\n",
        states.modelList(), 560, 600);
    ASSERT_NE(canvas, nullptr) << harness.warnings().join(u'\n').toStdString();
    harness.settle();
    // Checked after settling, when event processing could have moved the microphone on; the closed
    // gate is what holds it here.
    ASSERT_EQ(states.microphones[2].controller->state(), State::transcribing);

    // Indexed like the microphones. The last one looks like the first because its microphone is
    // idle too; what differs is that its button is off.
    const char* symbols[] = {"mic.fill", "stop.fill", "waveform", "mic.fill", "mic.fill"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        auto* mic = findNamed(canvas, u"mic%1"_qs.arg(i));
        auto* row = findNamed(canvas, u"row%1"_qs.arg(i));
        ASSERT_TRUE(mic && row);
        EXPECT_EQ(findNamed(mic, u"micSymbol"_qs)->property("systemName").toString(), QString::fromLatin1(symbols[i]));
        EXPECT_EQ(mic->property("enabled").toBool(), i != 4);
        // The row shows for recording, transcribing and failed. Writing an answer does not bring
        // it up by itself, so row 4 stays hidden.
        EXPECT_EQ(row->isVisible(), i == 1 || i == 2 || i == 3);
        // Compared with the model's own label, so the check holds in each language without a table
        // of translations here.
        EXPECT_THAT(shownTexts(mic), ::testing::Contains(states.models[i]->microphoneLabel()));
    }
    for (int i = 0; i < 6; ++i) {
        auto* panel = findNamed(canvas, u"panel%1"_qs.arg(i));
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        // Panel 0 is compared with model 5, the offset used by the second repeater.
        EXPECT_EQ(findNamed(panel, u"dictationStatusTitle"_qs)->property("text").toString(),
                  states.models[5 + i]->dictationTitle());
    }
    finish(harness, u"states"_qs);
}

// The microphone takes keyboard focus with its ring, and a press records.
TEST_P(AssistantVoiceViewsTest, TheMicrophoneShowsFocusAndRecordsOnAPress)
{
    ChatMicrophone microphone;
    InMemoryUserDefaults settings;
    // Made after the microphone and settings it points to and before the harness that shows it, so
    // destruction in reverse order leaves no pointer dangling.
    AssistantComposerVoiceModel model(microphone.controller.get(), settings);
    ViewHarness harness;
    QQuickItem* canvas = load(harness,
        "AssistantComposerVoiceButton { objectName: 'mic'; x: 20; y: 20; voiceModel: canvas.models[0] }",
        {QVariant::fromValue(static_cast<QObject*>(&model))}, 80, 80);
    ASSERT_NE(canvas, nullptr) << harness.warnings().join(u'\n').toStdString();
    auto* mic = findNamed(canvas, u"mic"_qs);
    ASSERT_NE(mic, nullptr);
    // Qt passes the reason along with the focus, which lets a control tell keyboard focus from a
    // mouse click. The ring is expected for the keyboard.
    mic->forceActiveFocus(Qt::TabFocusReason);
    harness.settle();
    EXPECT_TRUE(findNamed(mic, u"focusRing"_qs)->isVisible());
    // Emits the button's signal by name, so no pointer position is involved. The model queues the
    // press, hence the wait for recording on the next line.
    QMetaObject::invokeMethod(mic, "clicked");
    EXPECT_TRUE(ChatMicrophone::reaches(*microphone.controller, State::recording));
    // The picture is taken after the press, so it shows the focused button while recording.
    finish(harness, u"focused"_qs);
}

// Two themes by three languages: each test runs six times.
INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, AssistantVoiceViewsTest,
                         ::testing::Combine(::testing::Values("dark", "light"), ::testing::Values("en", "ru", "es")));

} // namespace
} // namespace qm::test
