// SPDX-License-Identifier: GPL-3.0-or-later
// Staging for the job sheet: drops, the open panel, folder expansion, the
// sheet's texts and actions, and the deferred sheet.
#include "WindowJobsFixture.h"

#include "core/MenuBarNotifications.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::WindowJobsFixture;

// Hands WindowJobs dropped URLs, chooser picks and directly staged files, and checks what reaches
// the model's staged job and the job sheet. Staging ends after the call has returned, so tests
// wait for stagingFinished here and drain the main thread before reading the result. This wait has
// to follow the staging call without the event loop running in between, since its spy misses an
// earlier signal. Later tests set the staged job directly, or change the section, to check titles,
// deferral and the hold on starting while the service is busy.
bool waitForStaging(WindowJobs& jobs)
{
    QSignalSpy staged(&jobs, &WindowJobs::stagingFinished);
    const bool done = staged.wait(10000);
    test::drainMainThread();
    return done;
}

// Keeps order and duplicates but drops the folders, so one file reached by two ways shows as two
// equal names.
QStringList fileNames(const QList<QUrl>& urls)
{
    QStringList names;
    for (const QUrl& url : urls)
        names << url.fileName();
    return names;
}

TEST(WindowJobsStaging, DroppedItemsAreStagedInOrderWithFoldersExpandedAndOtherFilesKept)
{
    struct Case {
        const char* label;
        QStringList dropped;   // relative to the test's folder
        QStringList staged;    // relative to the test's folder
        QString sheetTitle;
    };
    const Case cases[] = {
        {"a folder: hidden and non-media files skipped, sub-folders sorted by path",
         {u"mixed"_qs}, {u"mixed/A.MP3"_qs, u"mixed/sub/b.m4a"_qs}, u"2 files"_qs},
        {"two folders: each sorted, in the order given",
         {u"zeta"_qs, u"alpha"_qs}, {u"zeta/a.wav"_qs, u"zeta/b.wav"_qs, u"alpha/c.mp4"_qs}, u"3 files"_qs},
        {"a single file of any type stays as given", {u"mixed/notes.txt"_qs}, {u"mixed/notes.txt"_qs},
         u"notes.txt"_qs},
        {"a path that no longer exists stays as given", {u"gone.mp3"_qs}, {u"gone.mp3"_qs}, u"gone.mp3"_qs},
    };
    for (const Case& c : cases) {
        WindowJobsFixture f;
        // Every case gets the same tree. zeta/b.wav is written before zeta/a.wav, so the expected
        // order cannot come from the order of creation, and gone.mp3 is left out on purpose for
        // the last case.
        for (const QString& name : {u"mixed/A.MP3"_qs, u"mixed/.hidden.wav"_qs, u"mixed/notes.txt"_qs,
                                    u"mixed/sub/b.m4a"_qs, u"zeta/b.wav"_qs, u"zeta/a.wav"_qs, u"alpha/c.mp4"_qs})
            f.file(name);
        QList<QUrl> dropped;
        for (const QString& name : c.dropped)
            dropped << f.url(name);
        QList<QUrl> expected;
        for (const QString& name : c.staged)
            expected << f.url(name);

        ASSERT_TRUE(f.jobs.acceptsDrag(dropped, true)) << c.label;
        ASSERT_TRUE(f.jobs.handleDrop(dropped)) << c.label;
        // The folders are walked on a worker: nothing is staged yet.
        EXPECT_TRUE(f.model.stagedJob()->pendingJobURLs().isEmpty()) << c.label;
        ASSERT_TRUE(waitForStaging(f.jobs)) << c.label;
        EXPECT_EQ(f.model.stagedJob()->pendingJobURLs(), expected) << c.label;
        // The single pending file is the first of the list, also when several are staged.
        EXPECT_EQ(f.model.stagedJob()->pendingJobURL(), expected.first()) << c.label;
        EXPECT_TRUE(f.model.stagedJob()->isShown()) << c.label;
        EXPECT_EQ(f.jobs.jobSheetFileName(), c.sheetTitle) << c.label;
        EXPECT_FALSE(f.jobs.isRemoteJob()) << c.label;
    }
}

TEST(WindowJobsStaging, AFolderWithoutMediaSaysSoAndShowsNoSheet)
{
    WindowJobsFixture f;
    f.file(u"empty/readme.txt"_qs);
    f.file(u"empty/.secret.mp3"_qs);
    // Set beforehand to show that a drop without media leaves the previous job's result alone: the
    // flag must still be true at the end.
    f.service.setLastJobFailed(true);

    ASSERT_TRUE(f.jobs.handleDrop({f.url(u"empty"_qs)}));
    ASSERT_TRUE(waitForStaging(f.jobs));
    EXPECT_EQ(f.service.state().progressNote, u"No audio/video files found."_qs);
    EXPECT_FALSE(f.model.stagedJob()->isShown());
    EXPECT_TRUE(f.model.stagedJob()->pendingJobURLs().isEmpty());
    EXPECT_EQ(f.model.stagedJob()->pendingJobURL(), std::nullopt);
    EXPECT_TRUE(f.service.state().lastJobFailed);
}

TEST(WindowJobsStaging, TextAndWebLinksAreRefusedAndChangeNothing)
{
    struct Case {
        const char* label;
        QList<QUrl> urls;
        bool hasUrls;
    };
    const Case cases[] = {
        {"a text snippet", {}, false},
        {"a web link", {QUrl(u"https://example.org/talk.mp3"_qs)}, true},
        {"a web link and a mail address",
         {QUrl(u"http://example.org/a.mp4"_qs), QUrl(u"mailto:someone@example.org"_qs)}, true},
    };
    for (const Case& c : cases) {
        WindowJobsFixture f;
        // A known note planted here reveals a refused drop that writes a message of its own.
        f.service.setProgressNote(u"Ready"_qs);
        QSignalSpy staged(&f.jobs, &WindowJobs::stagingFinished);
        EXPECT_FALSE(f.jobs.acceptsDrag(c.urls, c.hasUrls)) << c.label;
        EXPECT_FALSE(f.jobs.handleDrop(c.urls)) << c.label;
        // Lets posted events run first. Otherwise a stagingFinished still in the queue would
        // escape the count of 0.
        test::drainMainThread();
        EXPECT_EQ(staged.count(), 0) << c.label;
        EXPECT_TRUE(f.model.stagedJob()->pendingJobURLs().isEmpty()) << c.label;
        EXPECT_FALSE(f.model.stagedJob()->isShown()) << c.label;
        EXPECT_EQ(f.service.state().progressNote, u"Ready"_qs) << c.label;
    }
}

TEST(WindowJobsStaging, ADropMixingAFileWithAWebLinkStagesOnlyTheFile)
{
    WindowJobsFixture f;
    const QUrl clip = f.file(u"clip.m4a"_qs);
    // The web link comes first, so the drop has to be filtered item by item and cannot be judged
    // by its first URL.
    const QList<QUrl> dropped{QUrl(u"https://example.org/a.mp3"_qs), clip};
    EXPECT_TRUE(f.jobs.acceptsDrag(dropped, true));
    ASSERT_TRUE(f.jobs.handleDrop(dropped));
    ASSERT_TRUE(waitForStaging(f.jobs));
    EXPECT_EQ(f.model.stagedJob()->pendingJobURLs(), QList<QUrl>{clip});
}

TEST(WindowJobsStaging, TheMenuBarsAddFilesOpensTheChooserAndItsPickIsStaged)
{
    WindowJobsFixture f;
    emit f.window.notifications.ostrelAddFiles({});
    EXPECT_EQ(f.window.chooser.openings, 1);

    const QUrl clip = f.file(u"talk.mp3"_qs);
    // Picks are expanded in the order given and duplicates are not merged, so talk.mp3 is staged
    // once for itself and once from its folder.
    emit f.window.chooser.chosen({clip, QUrl::fromLocalFile(f.folder.path())});
    ASSERT_TRUE(waitForStaging(f.jobs));
    // The folder picked beside it holds the same file.
    EXPECT_EQ(fileNames(f.model.stagedJob()->pendingJobURLs()), (QStringList{u"talk.mp3"_qs, u"talk.mp3"_qs}));
    EXPECT_TRUE(f.model.stagedJob()->isShown());
}

TEST(WindowJobsStaging, TheSheetNamesAStagedLinkAndFollowsTheInterfaceLanguage)
{
    WindowJobsFixture f;
    QSignalSpy changed(&f.jobs, &WindowJobs::jobSheetChanged);
    f.model.stagedJob()->setPendingJobURLs({f.url(u"a.mp3"_qs), f.url(u"b.mp3"_qs), f.url(u"c.mp3"_qs)});
    f.model.stagedJob()->setPendingJobURL(f.url(u"a.mp3"_qs));
    EXPECT_EQ(f.jobs.jobSheetFileName(), u"3 files"_qs);

    f.model.stagedJob()->setPendingRemoteURL(QUrl(u"https://example.org/watch?v=abc"_qs));
    EXPECT_EQ(f.jobs.jobSheetFileName(), u"https://example.org/watch?v=abc"_qs);
    EXPECT_TRUE(f.jobs.isRemoteJob());
    // One signal for each of the three setters above. Clearing the link makes the fourth, and each
    // change of language below adds one more, up to seven.
    EXPECT_EQ(changed.count(), 3);

    f.model.stagedJob()->setPendingRemoteURL(std::nullopt);
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"ru"_qs);
    // The language change reaches the jobs through the event loop, so the title is read after the
    // signal has come.
    ASSERT_TRUE(QM_PUMP_UNTIL(changed.count() == 5));
    // Russian uses a separate plural form for 2 to 4, so 3 checks more than a swapped word.
    EXPECT_EQ(f.jobs.jobSheetFileName(), u"3 файла"_qs);
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"es"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(changed.count() == 6));
    EXPECT_EQ(f.jobs.jobSheetFileName(), u"3 archivos"_qs);
    // Removing the key changes the language once more. Waiting for the seventh signal lets that be
    // handled while the fixture still exists.
    UserDefaults::standard().remove(SettingsKeys::uiLanguageRaw.name());
    ASSERT_TRUE(QM_PUMP_UNTIL(changed.count() == 7));
}

TEST(WindowJobsStaging, ADeferredSheetComesBackWithTheSameFilesOnceSettingsIsLeft)
{
    WindowJobsFixture f;
    const QList<QUrl> files{f.file(u"a.mp3"_qs), f.file(u"b.mp3"_qs)};
    f.jobs.stageMediaURLs(files);
    ASSERT_TRUE(waitForStaging(f.jobs));

    // Deferring hides the sheet but keeps its files, unlike cancelling, which drops both.
    f.jobs.deferJobSheet();
    EXPECT_FALSE(f.model.stagedJob()->isShown());
    EXPECT_TRUE(f.model.stagedJob()->isDeferred());
    f.model.navigation()->selectSection(QuillmarshNav::settings);
    EXPECT_FALSE(f.model.stagedJob()->isShown());
    // Moving to another pane inside settings does not count as leaving it, so the sheet must stay
    // hidden.
    f.model.navigation()->setSettingsInitialSection(SettingsSection::general);
    EXPECT_FALSE(f.model.stagedJob()->isShown());

    f.model.navigation()->selectSection(QuillmarshNav::library);
    EXPECT_TRUE(f.model.stagedJob()->isShown());
    EXPECT_FALSE(f.model.stagedJob()->isDeferred());
    EXPECT_EQ(f.model.stagedJob()->pendingJobURLs(), files);

    f.jobs.cancelStagedJob();
    EXPECT_FALSE(f.model.stagedJob()->isShown());
    EXPECT_TRUE(f.model.stagedJob()->pendingJobURLs().isEmpty());
    EXPECT_EQ(f.model.stagedJob()->pendingJobURL(), std::nullopt);
    // Leaves the library after the cancel to check that no deferral is left over: a change of
    // section must not bring back an emptied sheet.
    f.model.navigation()->selectSection(QuillmarshNav::home);
    EXPECT_FALSE(f.model.stagedJob()->isShown());
}

TEST(WindowJobsStaging, StartWaitsWhileTheServiceIsBusy)
{
    WindowJobsFixture f;
    const QUrl clip = f.file(u"clip.m4a"_qs);
    f.jobs.stageMediaURLs({clip});
    ASSERT_TRUE(waitForStaging(f.jobs));
    // Attached once staging is over, so it counts just the two changes made by the other job: to
    // false when it begins and back to true when it ends.
    QSignalSpy canStart(&f.jobs, &WindowJobs::canStartJobChanged);

    const auto other = f.service.beginJob(TranscriptionJob::Kind::link);
    test::drainMainThread();
    EXPECT_FALSE(f.jobs.canStartJob());
    // A start refused while the service is busy must change nothing. The sheet and its file stay,
    // so the user can start again later, and no engine is called.
    f.jobs.startStagedJob();
    EXPECT_TRUE(f.model.stagedJob()->isShown());
    EXPECT_EQ(f.model.stagedJob()->pendingJobURLs(), QList<QUrl>{clip});
    EXPECT_TRUE(f.engines->calls.empty());

    f.service.endJob(other);
    test::drainMainThread();
    EXPECT_TRUE(f.jobs.canStartJob());
    EXPECT_EQ(canStart.count(), 2);
}

} // namespace
} // namespace qm
