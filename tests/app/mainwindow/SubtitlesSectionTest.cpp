// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowFixture.h"
#include "MainWindowModule.h"
#include "app/sections/SubtitlesSection.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "library/view/SubtitleEditorViewModel.h"
#include "services/view/transcribe/SubtitlesPaneModel.h"
#include "support/EventLoop.h"

#include <QDir>
#include <QQuickItem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qm {
namespace {

// The subtitles section as the window registers it: its pane works on the
// window's own fields, sections and transcription status.
struct SubtitlesSectionTest : ::testing::Test {
    // Declared before the window, because members are built in this order and the window's
    // initializer calls the fixture's environment(). It is also destroyed after the window that
    // uses it.
    test::MainWindowFixture fixture;
    MainWindowModel window{fixture.environment()};

    // Registers the section and hands back the model that the window then holds for it, so tests
    // work on the same object the view would use. The null check is an EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    SubtitlesPaneModel& pane()
    {
        registerSubtitlesSection(window);
        auto* model = qobject_cast<SubtitlesPaneModel*>(window.sections()->viewModel(QuillmarshNav::subtitles));
        EXPECT_NE(model, nullptr);
        return *model;
    }
};

TEST_F(SubtitlesSectionTest, ThePaneKeepsItsChoiceOnTheWindow)
{
    HistoryItem item;
    item.sourceName = QStringLiteral("talk.mp3");
    item.text = QStringLiteral("hello");
    item.segments = {{0, 1, QStringLiteral("hello"), std::nullopt, {}}};
    // Put into the history before pane() is called, so the recording is there when the pane model
    // is created.
    fixture.history->insertAtFront(item);
    SubtitlesPaneModel& model = pane();

    // The pane takes ids as text without braces, while the window stores a QUuid; the next check
    // shows that the two forms agree.
    model.choose(item.id.toString(QUuid::WithoutBraces));
    EXPECT_EQ(window.panes()->subtitleItemID(), item.id);
    EXPECT_TRUE(model.isEditorMode());

    model.requestDelete(item.id.toString(QUuid::WithoutBraces));
    // Asking to delete just records a target on the window and raises the confirmation. Cancelling
    // below has to clear that target again.
    ASSERT_TRUE(window.panes()->subtitleDeleteTarget().has_value());
    EXPECT_EQ(window.panes()->subtitleDeleteTarget()->id, item.id);
    EXPECT_TRUE(model.showsDeleteConfirmation());
    model.cancelDelete();
    EXPECT_EQ(window.panes()->subtitleDeleteTarget(), std::nullopt);

    // The window's own change reaches the pane too.
    window.panes()->setSubtitleItemID(std::nullopt);
    // Read without pumping, so the pane must follow the window's value as soon as the setter
    // returns.
    EXPECT_FALSE(model.isEditorMode());
    model.openTranscribe();
    EXPECT_EQ(window.navigation()->selectedNav(), QuillmarshNav::transcribe);
}

TEST_F(SubtitlesSectionTest, TranslateAllGoesToActivityOrReportsOnTheTranscriptionStatus)
{
    SubtitlesPaneModel& model = pane();
    // Starting from subtitles makes the two outcomes distinguishable: a failure must leave the
    // user here, and a success must move to activity.
    window.navigation()->setSelectedNav(QuillmarshNav::subtitles);

    // The fake gives this prepared answer to the next request, which is why random recording ids
    // are good enough below.
    fixture.translationJobs->subtitleAnswer = SubtitleTranslationStart::failed(QStringLiteral("Could not write the SRT: full"));
    model.translateAll(QUuid::createUuid(), QStringLiteral("de"));
    EXPECT_EQ(window.navigation()->selectedNav(), QuillmarshNav::subtitles);
    // The pane has no status of its own for this failure; it appears as a failed transcription job
    // whose progress note carries the message unchanged.
    EXPECT_TRUE(QM_PUMP_UNTIL(fixture.transcription.lastJobFailed()));
    EXPECT_EQ(fixture.transcription.progressNote(), QStringLiteral("Could not write the SRT: full"));

    fixture.translationJobs->subtitleAnswer = SubtitleTranslationStart::started();
    // The same kind of call as before with a different answer, so the change of section can come
    // only from the started result.
    model.translateAll(QUuid::createUuid(), QStringLiteral("de"));
    EXPECT_EQ(window.navigation()->selectedNav(), QuillmarshNav::activity);
}

// The chosen recording gets an embedded editor with translate-all; the back
// button closes it (asking first about edits), and a started translation is
// followed in Activity.
TEST_F(SubtitlesSectionTest, TheChosenRecordingOpensInTheEmbeddedEditor)
{
    HistoryItem item;
    item.sourceName = QStringLiteral("talk.mp3");
    item.text = QStringLiteral("hello there");
    item.segments = {{0, 1, QStringLiteral("hello"), std::nullopt, {}}, {1, 2, QStringLiteral("there"), std::nullopt, {}}};
    fixture.history->insertAtFront(item);
    SubtitlesPaneModel& model = pane();
    window.navigation()->setSelectedNav(QuillmarshNav::subtitles);
    // No editor exists until a recording is chosen, so the later non-null check shows that
    // choosing created it.
    EXPECT_EQ(model.editor(), nullptr);

    model.choose(item.id.toString(QUuid::WithoutBraces));
    auto* editor = qobject_cast<SubtitleEditorViewModel*>(model.editor());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->embedded());
    EXPECT_TRUE(editor->showsTranslateAll());
    // Its exports go to the application's file dialog, not to the QML one the
    // editor draws when it is given none.
    EXPECT_EQ(editor->fileDialog(), nullptr);
    EXPECT_EQ(model.editorComponent().fileName(), QStringLiteral("SubtitleEditor.qml"));

    // A save keeps the same editor; the back button asks while it is changed.
    editor->setSegmentText(0, QStringLiteral("hi"));
    ASSERT_TRUE(editor->save());
    // Saving changes the history item being edited. If the pane rebuilt its editor on that change,
    // the user's place in it would be lost, so the pointer must stay the same.
    EXPECT_EQ(model.editor(), editor);
    // Leaves one of the two segments and makes the editor differ from what was just saved, which
    // is what turns the back button into a question.
    editor->deleteSegment(1);
    model.goBack();
    EXPECT_TRUE(editor->confirmDiscard());
    // While the question is open the pane must not have left the editor.
    EXPECT_TRUE(model.isEditorMode());
    // Withdraws the question but keeps the deletion, so translate-all below starts with an unsaved
    // edit.
    editor->keepEditing();

    fixture.translationJobs->subtitleAnswer = SubtitleTranslationStart::started();
    editor->translateAll();
    EXPECT_EQ(window.navigation()->selectedNav(), QuillmarshNav::activity);
    // The saved item had two segments and the deletion was never saved explicitly. One segment in
    // the history therefore means that translate-all stored the edit before starting.
    EXPECT_EQ(fixture.history->items().front().segments.size(), 1u) << "translate-all saves first";

    // The started translation moved the window to activity, so the test returns to subtitles
    // before trying the back button again.
    window.navigation()->setSelectedNav(QuillmarshNav::subtitles);
    // Nothing is unsaved this time, so the same button closes the editor without asking.
    model.goBack();
    EXPECT_FALSE(model.isEditorMode());
    EXPECT_EQ(model.editor(), nullptr);
}

// The window draws the pane in its detail column, in both themes.
TEST_F(SubtitlesSectionTest, TheWindowShowsThePaneWithoutAWarning)
{
    HistoryItem item;
    item.sourceName = QStringLiteral("Lecture.m4a");
    item.text = QStringLiteral("hello there");
    item.segments = {{0, 1, QStringLiteral("hello"), std::nullopt, {}}, {1, 2, QStringLiteral("there"), std::nullopt, {}}};
    fixture.history->insertAtFront(item);
    // Registered before any view is loaded, so the window finds the section when it builds its
    // detail column.
    registerSubtitlesSection(window);
    window.navigation()->setSelectedNav(QuillmarshNav::subtitles);
    for (const char* theme : {"dark", "light"}) {
        SCOPED_TRACE(theme);
        // A new harness per theme gives a new engine and an empty warning list, while the window
        // model is shared by both passes.
        test::ViewHarness harness;
        MainWindowModule::prepareEngine(harness.engine());
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), QString::fromLatin1(theme));
        harness.window().resize(1180, 760);
        QQuickItem* root = harness.load(QStringLiteral("MainWindowView"),
                                        {{QStringLiteral("viewModel"), QVariant::fromValue(&window)}},
                                        {QStringLiteral("Quillmarsh.MainWindow"), QStringLiteral("Quillmarsh.Ui")});
        ASSERT_NE(root, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
        root->setSize({1180, 760});
        harness.settle();
        EXPECT_NE(test::findNamed(harness.window().contentItem(), QStringLiteral("sectionView-subtitles")), nullptr);
        // Pictures are written only when this variable names a folder that exists or can be
        // created; the checks run either way.
        const QString folder = qEnvironmentVariable("QM_RENDER_DIR");
        if (!folder.isEmpty() && QDir().mkpath(folder))
            harness.grab().save(folder + QStringLiteral("/main-window-subtitles-") + QString::fromLatin1(theme) +
                                QStringLiteral(".png"));
        // With the recording chosen, the pane shows its editor.
        window.panes()->setSubtitleItemID(item.id);
        harness.settle();
        // The editor comes up after the selection changes, so its segment list is waited for
        // rather than expected at once.
        EXPECT_TRUE(QM_PUMP_UNTIL(test::findNamed(harness.window().contentItem(), QStringLiteral("segmentList")) != nullptr));
        if (!folder.isEmpty())
            harness.grab().save(folder + QStringLiteral("/main-window-subtitles-editor-") + QString::fromLatin1(theme) +
                                QStringLiteral(".png"));
        // Puts the shared window model back to having no choice. Without it the light pass would
        // start in the editor and its first picture would show the wrong state.
        window.panes()->setSubtitleItemID(std::nullopt);
        harness.settle();
        // Checked after the editor has been opened and closed, so warnings from tearing it down
        // count too.
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
}

} // namespace
} // namespace qm
