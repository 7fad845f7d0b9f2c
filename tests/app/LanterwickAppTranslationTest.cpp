// SPDX-License-Identifier: GPL-3.0-or-later
// The application's translation jobs: started through the role and shown on
// the Activity card and the home strip.
#include "AppFixture.h"

#include "app/view/mainwindow/DetailColumnModel.h"
#include "app/view/mainwindow/MainWindowModel.h"
#include "app/view/mainwindow/SectionRegistry.h"
#include "core/AppFolders.h"
#include "library/HistoryItemFile.h"
#include "library/HistoryStore.h"
#include "services/view/transcribe/ActivityCenterModel.h"
#include "services/view/transcribe/HomeStatusStripModel.h"
#include "services/view/transcribe/SubtitlesPaneModel.h"
#include "support/EventLoop.h"
#include "translation/TranslationJobFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

// The jobs role over the real wiring with the model in small: a job started
// through the role shows on the activity card and on the home strip, and the
// subtitles pane's "Translate all" writes the item's subtitles and runs a
// subtitle job on them.
TEST(LanterwickApp, TranslationJobsStartThroughTheRoleAndShowOnTheActivityCardAndTheHomeStrip)
{
    // The item is written to disk before the application is constructed, so it reaches the shared
    // history store through the application's own loading. That loading is awaited further down,
    // before the subtitles pane is asked for the item.
    const QString library = appDataFolder(QStringLiteral("history")) + QStringLiteral("/history");
    ASSERT_TRUE(QDir().mkpath(library));
    HistoryItem talk;
    talk.sourceName = QStringLiteral("Talk.mp4");
    talk.sourceType = HistorySource::file;
    talk.model = QStringLiteral("base");
    talk.language = QStringLiteral("en");
    talk.text = QStringLiteral("Hello there");
    talk.segments = {HistorySegment{0.5f, 1.0f, QStringLiteral("Hello"), std::nullopt, {}},
                     HistorySegment{1.5f, 2.0f, QStringLiteral("there"), std::nullopt, {}}};
    historyfile::writeItemFile(library, talk);

    AppFixture fixture;
    // Set before the options are taken and the application is built from them.
    fixture.defaults.setBoolean(QStringLiteral("onboarding.done"), true);
    LanterwickApp app(fixture.options(true));
    withoutPressureMonitor(app);
    test::FakeEngine engine;
    // Subtitle batches need an answer built by answerCues from the cues in the prompt. Any other
    // request is echoed in a wrapper, so the prompt "x" comes back as "T(x)".
    engine.reply = [](const ChatRequest& request) {
        return test::isSubtitleBatch(request) ? test::answerCues(request.prompt) : u"T("_qs + request.prompt + u')';
    };
    test::JumpingClock clock;
    // Declared after the engine and the clock, so it is destroyed before both. The services it
    // installs are given the clock's address and must not outlast it.
    const TranslationEngine::ScopedEngineServices scope(engine.services(&clock));
    ASSERT_TRUE(app.showMainWindow());
    auto* window = mainWindow(app)->property("mainModel").value<MainWindowModel*>();
    ASSERT_NE(window, nullptr);
    auto* activity = qobject_cast<ActivityCenterModel*>(window->sections()->viewModel(QuillmarshNav::activity));
    ASSERT_NE(activity, nullptr);
    auto* strip = qobject_cast<HomeStatusStripModel*>(window->sections()->detail()->homeStatusStripViewModel());
    ASSERT_NE(strip, nullptr);
    TranslationJobCardModel* card = activity->translationJobCard();
    QStringList cardNotes;
    // The progress note is gone or replaced once a job ends, so each distinct non-empty note is
    // collected as the card changes and checked afterwards.
    QObject::connect(card, &TranslationJobCardModel::changed, [&] {
        if (!card->noteText().isEmpty() && !cardNotes.contains(card->noteText()))
            cardNotes << card->noteText();
    });

    QTemporaryDir folder;
    const QString notes = folder.filePath(QStringLiteral("notes.txt"));
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Good morning");
    // Closing flushes the buffered text, so the job reads the full content from disk.
    file.close();
    TranslationJobControl& jobs = *app.context().translationJobs;
    ASSERT_TRUE(jobs.isPartOfBuild());
    jobs.start({{QUrl::fromLocalFile(notes)}, std::nullopt, {QStringLiteral("de")}, false, QStringLiteral("natural")},
               false);
    // A job that has not begun yet also reports that it is not running, so the wait needs a
    // summary as well.
    ASSERT_TRUE(QM_PUMP_UNTIL(!jobs.state().isRunning && !jobs.state().lastSummary.isEmpty()));
    EXPECT_TRUE(cardNotes.contains(QStringLiteral("1 / 1 · notes.txt → Deutsch"))) << cardNotes.join(u" | ").toStdString();
    EXPECT_EQ(card->summaryText(), QStringLiteral("Translated 1/1 ✓"));
    EXPECT_EQ(strip->property("translationSummary").toString(), QStringLiteral("Translated 1/1 ✓"));
    // The translation keeps the source's file name and goes into translate/<language code> beside
    // the source.
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("translate/de/notes.txt"))));

    ASSERT_TRUE(QM_PUMP_UNTIL(!HistoryStore::shared().items().empty()));
    auto* subtitles = qobject_cast<SubtitlesPaneModel*>(window->sections()->viewModel(QuillmarshNav::subtitles));
    ASSERT_NE(subtitles, nullptr);
    subtitles->translateAll(talk.id, QStringLiteral("de"));
    // The first job has already left a summary and a stopped state, so those two alone could match
    // at once. The .srt ending of the last request's first file identifies the second job.
    // value(0) yields an empty URL for an empty list, which simply keeps the wait going.
    ASSERT_TRUE(QM_PUMP_UNTIL(!jobs.state().isRunning && jobs.state().last
                              && jobs.state().last->files.value(0).toLocalFile().endsWith(u".srt")
                              && !jobs.state().lastSummary.isEmpty()));
    const QString history = QDir(appDocumentsFolder(QStringLiteral("History"))).filePath(QStringLiteral("History"));
    // The name joins the source name without its extension and the first eight hex digits of the
    // id in upper case: an id starting 3f2a9c1e gives "Talk 3F2A9C1E.srt".
    const QString name = QStringLiteral("Talk ") + talk.id.toString(QUuid::WithoutBraces).left(8).toUpper()
                         + QStringLiteral(".srt");
    EXPECT_TRUE(QFileInfo::exists(QDir(history).filePath(name)));
    EXPECT_TRUE(QFileInfo::exists(QDir(history).filePath(QStringLiteral("translate/de/") + name)));
    EXPECT_EQ(jobs.state().lastSummary, QStringLiteral("Translated 1/1 ✓"));
    // Queued main-thread work runs here while the application, engine and clock still exist,
    // before the locals are destroyed.
    test::drainMainThread();
}

} // namespace
} // namespace qm
