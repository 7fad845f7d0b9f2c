// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "library/HistoryStoreFixture.h"
#include "library/view/LibraryViewModule.h"
#include "library/view/SubtitleEditorViewModel.h"
#include "platform/UserDefaults.h"
#include "support/fakes/FakeExportSaveDialog.h"
#include "support/fakes/FakeTranscriptPlayback.h"
#include "support/fakes/FakeTranslationJobControl.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>

#include <gmock/gmock.h>

#include <tuple>

namespace qm::test {
namespace {

// Each state of the editor that draws differently.
enum class State { editing, srt, splitting, playing, translating, saveFailed, discard, noAudio };

const std::pair<State, const char*> states[] = {
    {State::editing, "editing"},         {State::srt, "srt"},           {State::splitting, "splitting"},
    {State::playing, "playing"},         {State::translating, "translating"}, {State::saveFailed, "save-failed"},
    {State::discard, "discard"},         {State::noAudio, "no-audio"},
};

// The editor over the window's canvas, as the pane or the sheet draws it.
const QByteArray onCanvas = R"(
import QtQuick
import Quillmarsh.Library
import Quillmarsh.Ui
Rectangle {
    required property SubtitleEditorViewModel viewModel
    implicitWidth: 960
    implicitHeight: 680
    color: QuillmarshPalette.canvas
    SubtitleEditor { objectName: "subtitleEditor"; anchors.fill: parent; viewModel: parent.viewModel }
}
)";

void keepPicture(ViewHarness& harness, const QString& name)
{
    const QString folder = qEnvironmentVariable("QM_RENDER_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    harness.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

class SubtitleEditorViewsTest : public HistoryStoreFixture,
                                public ::testing::WithParamInterface<std::tuple<const char*, const char*, bool>> {
protected:
    FakeTranslationJobControl translation;
    FakeExportSaveDialog dialog;

    void SetUp() override { UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), language()); }
    void TearDown() override
    {
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("en"));
    }
    QString theme() const { return QString::fromLatin1(std::get<0>(GetParam())); }
    QString language() const { return QString::fromLatin1(std::get<1>(GetParam())); }
    bool embedded() const { return std::get<2>(GetParam()); }

    HistoryItem sample()
    {
        HistoryItem talk = item(QStringLiteral("Harbour talk.wav"), 60);
        talk.language = QStringLiteral("en");
        talk.audioPath = home + QStringLiteral("/talk.wav");
        talk.segments = {
            {0.0f, 2.4f, QStringLiteral("The tide comes in twice a day."), QStringLiteral("SPEAKER_01"),
             std::vector<HistoryWord>{{QStringLiteral(" The"), 0.0f, 0.3f}, {QStringLiteral(" tide"), 0.3f, 0.7f},
                                      {QStringLiteral(" comes"), 0.7f, 1.1f}, {QStringLiteral(" in"), 1.1f, 1.3f},
                                      {QStringLiteral(" twice"), 1.3f, 1.7f}, {QStringLiteral(" a"), 1.7f, 1.8f},
                                      {QStringLiteral(" day."), 1.8f, 2.4f}}},
            {2.6f, 5.0f, QStringLiteral("We keep the boats on the north side <always> & forever."), std::nullopt, {}},
            {5.2f, 8.9f, QStringLiteral("Then the wind turns, and everyone goes home."), QStringLiteral("Speaker B"), {}},
        };
        talk.text = QStringLiteral("The tide comes in twice a day. We keep the boats on the north side <always> & "
                                   "forever. Then the wind turns, and everyone goes home.");
        return talk;
    }
};

TEST_P(SubtitleEditorViewsTest, TheEditorLoadsInEveryStateWithoutAWarning)
{
    for (const auto& [state, name] : states) {
        SCOPED_TRACE(name);
        QDir(directory).removeRecursively();
        stored(sample());
        auto store = loadedStore();
        FakeTranscriptPlayback playback;
        if (state != State::noAudio)
            playback.setLoaded(10, 0.5, state == State::playing);
        translation.published = {};
        SubtitleEditorEnvironment environment{store.get(), &translation, &dialog, &playback};
        SubtitleEditorViewModel model(environment, store->items().front(), embedded(), embedded());
        switch (state) {
        case State::playing: playback.setLoaded(10, 0.5, true); break;
        case State::srt: model.setFormat(SubtitleEditorViewModel::Format::Srt); break;
        case State::splitting: model.toggleSplitting(0); break;
        case State::translating:
            model.translateAll();
            translation.set(true, false);
            break;
        case State::saveFailed:
            model.setSegmentText(1, QStringLiteral("edited"));
            QDir(directory).removeRecursively();
            writeFile(directory, "not a folder");
            EXPECT_FALSE(model.save());
            break;
        case State::discard:
            model.deleteSegment(2);
            model.requestClose();
            break;
        default: break;
        }
        {
            ViewHarness harness;
            LibraryViewModule::prepareEngine(harness.engine(), &harness.appearance());
            harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
            QQuickItem* root =
                harness.loadSource(onCanvas, {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}});
            ASSERT_NE(root, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
            harness.settle();
            keepPicture(harness, QStringLiteral("subtitle-editor-%1-%2-%3-%4")
                                     .arg(embedded() ? QStringLiteral("embedded") : QStringLiteral("sheet"),
                                          QString::fromLatin1(name), theme(), language()));
            EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
        }
        QFile::remove(directory);
    }
}

// What a person types goes where it should: a time field applies its text
// only on Return or when it is left, so "12" typed into the end of a 10-11 s
// segment gives 12 and not the clamped first keystroke; Escape puts the
// stored time back; a run of keystrokes in the text is one undo step.
class SubtitleEditorTypingTest : public HistoryStoreFixture {
protected:
    static void typeInto(ViewHarness& harness, const char* keys)
    {
        for (const char* key = keys; *key; ++key)
            QTest::keyClick(&harness.window(), *key);
    }
};

TEST_F(SubtitleEditorTypingTest, TimeFieldsApplyOnReturnAndTextRunsAreOneStep)
{
    HistoryItem talk = item(QStringLiteral("talk.wav"), 60);
    talk.segments = {{10.0f, 11.0f, QStringLiteral("hello"), std::nullopt, {}}};
    talk.text = QStringLiteral("hello");
    stored(talk);
    auto store = loadedStore();
    FakeTranscriptPlayback playback;
    FakeExportSaveDialog dialog;
    SubtitleEditorEnvironment environment{store.get(), nullptr, &dialog, &playback};
    SubtitleEditorViewModel model(environment, store->items().front(), true, false);

    ViewHarness harness;
    LibraryViewModule::prepareEngine(harness.engine(), &harness.appearance());
    QQuickItem* root = harness.loadSource(onCanvas, {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}});
    ASSERT_NE(root, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    harness.settle();
    auto* end = findNamed<QQuickItem>(root, QStringLiteral("endField"));
    auto* text = findNamed<QQuickItem>(root, QStringLiteral("segmentTextField"));
    ASSERT_NE(end, nullptr);
    ASSERT_NE(text, nullptr);

    end->forceActiveFocus();
    QTest::keyClick(&harness.window(), Qt::Key_A, Qt::ControlModifier);
    typeInto(harness, "12");
    EXPECT_EQ(model.workingSegments()[0].end, 11.0f) << "nothing applies while typing";
    QTest::keyClick(&harness.window(), Qt::Key_Return);
    EXPECT_EQ(model.workingSegments()[0].end, 12.0f);
    EXPECT_TRUE(model.isChanged()) << "Return applied the field and did not close the editor";

    QTest::keyClick(&harness.window(), Qt::Key_A, Qt::ControlModifier);
    typeInto(harness, "abc");
    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    EXPECT_EQ(end->property("text").toString(), QStringLiteral("0:12.000"));

    text->forceActiveFocus();
    QTest::keyClick(&harness.window(), Qt::Key_End, Qt::ControlModifier);
    typeInto(harness, " there");
    EXPECT_EQ(model.workingSegments()[0].text, QStringLiteral("hello there"));
    EXPECT_EQ(model.workingSegments()[0].end, 12.0f) << "leaving the time field after Escape kept the stored time";
    EXPECT_EQ(model.undoSteps(), 2u);
    EXPECT_TRUE(text->hasActiveFocus()) << "typing keeps the text field";
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// The language menu of translate-all lists the targets, the chosen one checked.
TEST_F(SubtitleEditorTypingTest, TheLanguageMenuOffersEveryOtherLanguage)
{
    HistoryItem talk = item(QStringLiteral("talk.wav"), 60);
    talk.language = QStringLiteral("ru");
    talk.segments = {{0.0f, 1.0f, QStringLiteral("привет"), std::nullopt, {}}};
    talk.text = QStringLiteral("привет");
    stored(talk);
    auto store = loadedStore();
    FakeTranscriptPlayback playback;
    FakeTranslationJobControl translation;
    FakeExportSaveDialog dialog;
    SubtitleEditorEnvironment environment{store.get(), &translation, &dialog, &playback};
    SubtitleEditorViewModel model(environment, store->items().front(), true, true);

    ViewHarness harness;
    LibraryViewModule::prepareEngine(harness.engine(), &harness.appearance());
    QQuickItem* root = harness.loadSource(onCanvas, {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}});
    ASSERT_NE(root, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    harness.settle();
    auto* button = findNamed<QQuickItem>(root, QStringLiteral("translateLanguageButton"));
    ASSERT_NE(button, nullptr);
    QMetaObject::invokeMethod(button, "clicked");
    harness.settle();
    QStringList shown = shownTexts(harness.window().contentItem());
    shown.removeDuplicates();
    EXPECT_EQ(shown.filter(QStringLiteral(" · ")).size(), 14) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Spanish · Español")));
    EXPECT_FALSE(shown.contains(QStringLiteral("Russian · Русский")));
    keepPicture(harness, QStringLiteral("subtitle-editor-language-menu"));
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Themes, SubtitleEditorViewsTest,
                         ::testing::Combine(::testing::Values("dark", "light"), ::testing::Values("en", "ru", "es"),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param)
                                    + (std::get<2>(info.param) ? "_embedded" : "_sheet");
                         });

} // namespace
} // namespace qm::test
