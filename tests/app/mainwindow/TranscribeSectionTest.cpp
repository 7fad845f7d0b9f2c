// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowFixture.h"
#include "MainWindowModule.h"
#include "SectionRegistry.h"
#include "WindowJobs.h"
#include "app/sections/TranscribeSection.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "support/EventLoop.h"
#include "support/TemporaryHome.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QQuickItem>

namespace qm {
namespace {

// Runs the full MainWindowView with the transcribe section and drives it with drag and drop
// events, staged jobs and clicks. A dropped folder or a staged file becomes a pending job on
// window.stagedJob(), which opens the job setup sheet; the sheet's buttons then act on that job.
// Model state is read directly, while the opening, closing and enabling of sheet items is waited
// for through the event loop. SetUp loads the view for each test, and TearDown fails a test that
// left QML warnings.
const QStringList windowImports{u"Quillmarsh.MainWindow"_qs, u"Quillmarsh.Ui"_qs};

// The whole window with the transcribe section and the job setup sheet
// registered, showing the transcribe section.
class TranscribeSectionTest : public ::testing::Test {
protected:
    // The order matters: the language and the section must be in place before the view loads. The
    // ASSERT on the root is fatal, and GoogleTest skips the test body after a fatal failure in
    // SetUp, so tests can rely on a loaded window.
    void SetUp() override
    {
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
        registerTranscribeSection(window);
        window.navigation()->setSelectedNav(QuillmarshNav::transcribe);
        MainWindowModule::prepareEngine(harness.engine());
        harness.window().resize(1180, 760);
        root = harness.load(u"MainWindowView"_qs, {{u"viewModel"_qs, QVariant::fromValue(&window)}}, windowImports);
        ASSERT_NE(root, nullptr) << harness.warnings().join(u'\n').toStdString();
        root->setSize({1180, 760});
        harness.settle();
    }
    // Runs after the test body while the harness is still alive, so warnings from the whole test
    // are covered.
    void TearDown() override { EXPECT_THAT(harness.warnings(), ::testing::IsEmpty()); }

    QQuickItem* named(const QString& name) { return test::findNamed(harness.window().contentItem(), name); }

    // A folder of two media files and a text file, in the test's home.
    static QString mediaFolder()
    {
        const QString folder = test::TemporaryHome::current().path() + u"/dropped"_qs;
        QDir().mkpath(folder);
        // The text file is there to be left out: a drop that took every file would stage three
        // names, not two.
        for (const char* name : {"talk.mp3", "interview.wav", "notes.txt"}) {
            QFile file(folder + QLatin1Char('/') + QString::fromLatin1(name));
            // The result of open is discarded explicitly, because ignoring it silently can raise a
            // compiler warning.
            static_cast<void>(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        return folder;
    }

    // Drags `urls` onto the middle of `item` and drops them there.
    void dropOn(QQuickItem* item, const QList<QUrl>& urls)
    {
        QMimeData mime;
        mime.setUrls(urls);
        const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        // A drop is delivered to an area that has accepted the drag first, so the enter event has
        // to come before it. sendEvent handles each event before returning, which lets the mime
        // data live on the stack.
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&harness.window(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&harness.window(), &drop);
        EXPECT_TRUE(drop.isAccepted());
    }

    // The order of these members is also a lifetime rule: the fixture outlives the window, and the
    // window outlives the harness whose QML is bound to it.
    test::MainWindowFixture fixture;
    MainWindowModel window{fixture.environment()};
    test::ViewHarness harness;
    QQuickItem* root = nullptr;
};

TEST_F(TranscribeSectionTest, TheSectionShowsThePane)
{
    EXPECT_NE(named(u"sectionView-transcribe"_qs), nullptr);
    EXPECT_NE(named(u"dropZone"_qs), nullptr);
    EXPECT_NE(named(u"linkRow"_qs), nullptr);
}

TEST_F(TranscribeSectionTest, AFolderDroppedOnThePaneOpensTheJobSheetWithItsMediaFiles)
{
    QQuickItem* zone = named(u"dropZone"_qs);
    ASSERT_NE(zone, nullptr);
    const QString folder = mediaFolder();
    // One URL is dropped, that of the folder itself, so the files inside must be found by the code
    // that receives it.
    dropOn(zone, {QUrl::fromLocalFile(folder)});

    ASSERT_TRUE(QM_PUMP_UNTIL(window.stagedJob()->isShown()));
    QList<QString> names;
    for (const QUrl& url : window.stagedJob()->pendingJobURLs())
        names << url.fileName();
    // The order in which a folder is read is not part of the check, so the names are sorted before
    // comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (QList<QString>{u"interview.wav"_qs, u"talk.mp3"_qs}));

    // The sheet is looked up from the window as a plain QObject, since a popup is not a visual
    // item in the content tree that named() searches.
    QObject* sheet = test::findNamed<QObject>(&harness.window(), u"jobSetupSheet"_qs);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QM_PUMP_UNTIL(sheet->property("opened").toBool()));
    QObject* model = window.sections()->jobSetupViewModel();
    ASSERT_NE(model, nullptr);
    // With several files the sheet shows a count; the next test shows that a single file is given
    // by its name.
    EXPECT_EQ(model->property("fileName").toString(), u"2 files"_qs);
    EXPECT_EQ(model->property("startTitle").toString(), u"Start transcription"_qs);

    // Cancel drops the staged job and closes the sheet.
    QQuickItem* content = test::findNamed(sheet, u"sheetContent"_qs);
    ASSERT_NE(content, nullptr);
    QQuickItem* cancel = test::findNamed(content, u"cancelButton"_qs);
    ASSERT_NE(cancel, nullptr);
    // Emits the button's signal directly, so the test does not depend on where the sheet is drawn.
    QMetaObject::invokeMethod(cancel, "clicked");
    EXPECT_FALSE(window.stagedJob()->isShown());
    EXPECT_TRUE(window.stagedJob()->pendingJobURLs().isEmpty());
    // The job is dropped at once, as the two checks above need, but the sheet closes through the
    // event loop.
    ASSERT_TRUE(QM_PUMP_UNTIL(!sheet->property("opened").toBool()));
}

// The window refuses a second job while one runs (they would share the
// service's one cancel), so the sheet's Start waits instead of doing nothing.
TEST_F(TranscribeSectionTest, StartWaitsWhileAnotherJobRuns)
{
    // Started before anything is staged, so the sheet opens with the transcription service already
    // busy.
    const auto running = fixture.transcription.beginJob();
    window.jobs()->stageMediaURLs({QUrl::fromLocalFile(mediaFolder() + u"/talk.mp3"_qs)});
    ASSERT_TRUE(QM_PUMP_UNTIL(window.stagedJob()->isShown()));
    QObject* sheet = test::findNamed<QObject>(&harness.window(), u"jobSetupSheet"_qs);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QM_PUMP_UNTIL(sheet->property("opened").toBool()));
    QQuickItem* start = test::findNamed(test::findNamed(sheet, u"sheetContent"_qs), u"startButton"_qs);
    ASSERT_NE(start, nullptr);
    EXPECT_FALSE(start->isEnabled());

    fixture.transcription.endJob(running);
    // Ending the other job is enough to enable Start; the sheet does not have to be opened again.
    ASSERT_TRUE(QM_PUMP_UNTIL(start->isEnabled()));
    // The staged file must survive the wait, so that Start still applies to it.
    EXPECT_EQ(window.sections()->jobSetupViewModel()->property("fileName").toString(), u"talk.mp3"_qs);
}

TEST_F(TranscribeSectionTest, TheRecentStripOpensTheLibraryOnTheItem)
{
    HistoryItem item;
    item.sourceName = u"Harbour interview.m4a"_qs;
    // Inserted after the view has loaded, so the strip must pick up a new history item while it is
    // on screen.
    fixture.history->insertAtFront(item);
    harness.settle();
    QQuickItem* row = named(u"recentRow"_qs);
    ASSERT_NE(row, nullptr);
    QMetaObject::invokeMethod(row, "clicked");
    EXPECT_EQ(window.navigation()->selectedNav(), QuillmarshNav::library);
    // Changing the section alone is not enough: the item's id is handed over as well, so that the
    // library can open on it.
    EXPECT_EQ(window.navigation()->historyInitialSelection(), std::optional<QUuid>(item.id));
}

} // namespace
} // namespace qm
