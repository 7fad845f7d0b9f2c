// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowFixture.h"
#include "WindowJobs.h"
#include "app/sections/LibrarySection.h"
#include "library/HistoryStore.h"
#include "library/export/TranscriptExport.h"
#include "library/view/HistoryViewModel.h"
#include "services/transcription/FakeFileTranscriptionEngines.h"
#include "support/EventLoop.h"
#include "support/services/TranscriptionDependencies.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace qm {
namespace {

// The main road end to end: a file handed to the transcribe pane's job runs
// through the transcription service (with deterministic engines) into the
// shared library, the library section opens on the new transcript, and its
// subtitles export reads back as SRT.
TEST(MainRoad, AFileTranscribedFromThePaneOpensInTheLibraryAndItsSubtitlesReadBack)
{
    // The test keeps its own pointer to the engines it hands to the service. The text set here is
    // the one expected in the exported subtitles at the end.
    auto engines = std::make_shared<test::FakeFileTranscriptionEngines>();
    engines->spokenText = QStringLiteral("the marsh wakes at dawn");
    TranscriptionService service([&] {
        TranscriptionService::Dependencies dependencies = test::transcriptionDependencies();
        dependencies.fileEngines = engines;
        return dependencies;
    }());
    // The store is shared by the process, so it must finish loading before the job adds to it. The
    // later wait for exactly one item also needs it to start out empty.
    HistoryStore& library = HistoryStore::shared();
    ASSERT_TRUE(QM_PUMP_UNTIL(!library.isLoading()));

    test::MainWindowFixture fixture;
    MainWindowEnvironment environment = fixture.environment();
    test::MainWindowFixture::useTranscription(environment, service);
    // Replaces the fixture's history, so that the window shows the store this test watches. It
    // must be set before the window is built from the environment.
    environment.history = &library;
    MainWindowModel window(environment);
    registerLibrarySection(window);

    QTemporaryDir folder;
    const QString media = folder.filePath(QStringLiteral("Marsh walk.m4a"));
    QFile file(media);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes aren't real audio; the fake engines supply the transcript whatever the file holds.
    file.write("audio");
    file.close();

    // The spy is connected before the job starts, or an early finish would go unrecorded.
    QSignalSpy finished(window.jobs(), &WindowJobs::jobFinished);
    window.jobs()->transcribeFile(QUrl::fromLocalFile(media));
    ASSERT_TRUE(finished.wait(20000));
    test::drainMainThread();
    // The finished signal alone doesn't prove that the transcript is in the library, so its
    // arrival is awaited separately.
    ASSERT_TRUE(QM_PUMP_UNTIL(library.items().size() == 1))
        << service.progressNote().toStdString();
    const HistoryItem saved = library.items().front();
    EXPECT_EQ(saved.sourceName, QStringLiteral("Marsh walk"));

    // The selection is set before the section is shown, so that the library opens on this
    // transcript.
    window.navigation()->setHistoryInitialSelection(saved.id);
    window.navigation()->selectSection(QuillmarshNav::library);
    auto* view = qobject_cast<HistoryViewModel*>(window.sections()->viewModel(QuillmarshNav::library));
    ASSERT_NE(view, nullptr);
    // The item is optional and is dereferenced below, so its presence has to be asserted first.
    ASSERT_TRUE(view->detail()->item().has_value());
    EXPECT_EQ(view->detail()->item()->id, saved.id);
    EXPECT_EQ(view->list()->rowCount(), 1);

    const QString exported = folder.filePath(defaultTranscriptExportFileName(saved, TranscriptExportFormat::srt));
    writeTranscriptExport(exported, *view->detail()->item(), TranscriptExportFormat::srt);
    QFile subtitles(exported);
    ASSERT_TRUE(subtitles.open(QIODevice::ReadOnly));
    // One cue, numbered 1, runs from 0 to 2 seconds, with a comma before the milliseconds and a
    // blank line at its end.
    EXPECT_EQ(subtitles.readAll().toStdString(), "1\n00:00:00,000 --> 00:00:02,000\nthe marsh wakes at dawn\n\n");
}

} // namespace
} // namespace qm
