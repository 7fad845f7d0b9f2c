// SPDX-License-Identifier: GPL-3.0-or-later
// A link's transcription: the download's progress lines, the fallback title,
// the failure codes and the removal of the download, and the runs that end
// with a transcript or with what the library or the comments answered.
#include "services/transcription/LinkTranscriptionFixture.h"

#include "services/media/helper/YtDlpProvisioner.h"

#include "base/CancellationError.h"
#include "core/LockedInt.h"
#include "library/HistoryStore.h"
#include "library/UsageTelemetry.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpError.h"
#include "platform/media/MediaDecodeError.h"
#include "resources/LocalComputeCoordinator.h"
#include "resources/LocalResourceCoordinatorError.h"
#include "services/media/WebLinkAcquisitionWays.h"
#include "services/transcription/CommentsFile.h"
#include "services/transcription/FeedbackErrorCodeOf.h"
#include "services/transcription/LinkDownloadRemoval.h"
#include "services/transcription/LinkFallbackTitle.h"
#include "support/LoggedText.h"
#include "support/https/HttpsTestServer.h"

#include <QTemporaryDir>

extern "C" {
#include <libavutil/error.h>
}

#include <system_error>

namespace qm {
namespace {

using namespace linkTranscriptionTest;

TEST(LinkDownloadProgress, APercentIsPostedOnlyWhenItsWholePartChangesAndOtherLinesAsTheyAre)
{
    TranscriptionService service{test::transcriptionDependencies()};
    auto hold = std::shared_ptr<TranscriptionService>(&service, [](TranscriptionService*) {});
    const std::weak_ptr<TranscriptionService> weak = hold;
    LockedInt lastPercent(-2);
    const QString marker = u"(nothing posted)"_qs;
    struct Step {
        QString line;
        QString note; // the marker: nothing was posted
    };
    const Step steps[] = {
        {u"[download]   0.0% of 3.00MiB"_qs, u"Downloading audio… 0%"_qs},
        {u"[download]  12.7% of 3.00MiB at 1MiB/s"_qs, u"Downloading audio… 12%"_qs},
        {u"[download]  12.9% of 3.00MiB"_qs, marker},
        {u"[download]  13.0% of 3.00MiB"_qs, u"Downloading audio… 13%"_qs},
        {u"[download] Destination: talk.m4a"_qs, u"[download] Destination: talk.m4a"_qs},
        {QString(), marker},
        {u"progress ..% and 1.2.3%"_qs, u"progress ..% and 1.2.3%"_qs},
        {u"99999999999999999999999%"_qs, u"99999999999999999999999%"_qs},
        // The helper's one-time installation shows as itself, and the audio's
        // percent after it is shown even when it repeats the installation's.
        {u"[download]  40.0%"_qs, u"Downloading audio… 40%"_qs},
        {u"Preparing URL import (one time, ~3 MB) 40%"_qs, u"Preparing URL import (one time, ~3 MB) 40%"_qs},
        {u"[download]  40.0%"_qs, u"Downloading audio… 40%"_qs},
    };
    for (const Step& step : steps) {
        service.setProgressNote(marker);
        TranscriptionService::reportDownloadProgress(step.line, lastPercent, weak);
        EXPECT_EQ(service.state().progressNote, step.note) << step.line.toStdString();
    }

    // The installation's line in the interface language is recognised too.
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"ru"_qs);
    const QString russian = qm::YtDlpProvisioner::preparingText() + u" 12%"_qs;
    ASSERT_TRUE(russian.startsWith(u"Подготовка импорта по ссылкам"_qs));
    TranscriptionService::reportDownloadProgress(russian, lastPercent, weak);
    EXPECT_EQ(service.state().progressNote, russian);
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs);

    // Once the service is gone, lines are dropped.
    hold.reset();
    TranscriptionService::reportDownloadProgress(u"[download]  40.0%"_qs, lastPercent, weak);
    EXPECT_EQ(lastPercent.value(), 40);
    test::drainMainThread();
}

TEST(LinkFallbackTitle, NamesTheVideoOrTheAddress)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://www.youtube.com/watch?v=abc123&t=42", "YouTube · abc123&t=42"},
        {"https://m.youtube.com/watch?list=x&v=abc123", "YouTube · list=x&abc123"},
        {"https://youtu.be/abc123", "YouTube · abc123"},
        {"https://youtu.be/abc123/", "YouTube · abc123"},
        {"https://example.com/shows/episode-9", "example.com/shows/episode-9"},
        {"http://127.0.0.1:8731/media/talk.mp3", "127.0.0.1:8731/media/talk.mp3"},
        {"https://reader:s3cret@example.com:8443/talk.mp3", "example.com:8443/talk.mp3"},
        {"file:///home/user/talk.mp3", "talk.mp3"},
    };
    for (const auto& [link, title] : cases)
        EXPECT_EQ(linkFallbackTitle(QUrl(QString::fromUtf8(link))), QString::fromUtf8(title)) << link;
}

TEST(LinkFailureCode, ACancellationIsNoFailureAndOtherErrorsGetTheirKind)
{
    using Code = std::optional<FeedbackErrorCode>;
    const std::pair<std::exception_ptr, Code> cases[] = {
        {std::make_exception_ptr(CancellationError()), std::nullopt},
        {std::make_exception_ptr(DownloadError::cancelled()), std::nullopt},
        {std::make_exception_ptr(HttpError(HttpError::Kind::TimedOut)), FeedbackErrorCode::timeout},
        {std::make_exception_ptr(HttpError(HttpError::Kind::CannotFindHost)), FeedbackErrorCode::network},
        {std::make_exception_ptr(std::system_error(ENOSPC, std::generic_category())), FeedbackErrorCode::storageFull},
        {std::make_exception_ptr(std::system_error(EACCES, std::generic_category())),
         FeedbackErrorCode::permissionDenied},
        {std::make_exception_ptr(DownloadError(u"Video unavailable"_qs)), FeedbackErrorCode::engineFailed},
        {std::make_exception_ptr(std::runtime_error("odd")), FeedbackErrorCode::engineFailed},
        {std::make_exception_ptr(std::system_error(EILSEQ, std::generic_category())), FeedbackErrorCode::invalidInput},
        {std::make_exception_ptr(MediaDecodeError::libav(AVERROR_INVALIDDATA, "read")), FeedbackErrorCode::invalidInput},
        {std::make_exception_ptr(MediaDecodeError::libav(AVERROR(EIO), "read")), FeedbackErrorCode::engineFailed},
        {std::make_exception_ptr(LocalResourceCoordinatorError::insufficientBudget({})),
         FeedbackErrorCode::outOfMemory},
        {std::make_exception_ptr(LocalResourceCoordinatorError::workerInUse(LocalWorkerID(u"asr"_qs))),
         FeedbackErrorCode::engineFailed},
    };
    int row = 0;
    for (const auto& [error, code] : cases)
        EXPECT_EQ(feedbackErrorCode(error), code) << "row " << row++;
}

TEST(LinkDownloadRemoval, TheHelpersRunFolderGoesWholeAndNoOtherFolderDoes)
{
    // The helper's layout: the run folder in the temporary folder, the audio named after it.
    const QString runFolder = createAppTemporaryFolder(u"ostrel-"_qs);
    const QString runAudio = QDir(runFolder).filePath(QFileInfo(runFolder).fileName() + u".m4a"_qs);
    // A folder elsewhere that merely looks alike, and a plain download beside another.
    QTemporaryDir elsewhere;
    const QString lookalike = elsewhere.filePath(u"ostrel-1"_qs);
    QDir().mkpath(lookalike);
    const QString lookalikeAudio = lookalike + u"/ostrel-1.m4a"_qs;
    const QString plain = QDir(appTemporaryFolder()).filePath(u"ostrel-2.m4a"_qs);
    const QString neighbour = QDir(appTemporaryFolder()).filePath(u"ostrel-22.m4a"_qs);
    for (const QString& path : {runAudio, runFolder + u"/notes.txt"_qs, lookalikeAudio, lookalike + u"/keep.txt"_qs,
                                plain, neighbour}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    }

    removeLinkDownload(runAudio);
    EXPECT_FALSE(QFileInfo::exists(runFolder));
    removeLinkDownload(lookalikeAudio);
    EXPECT_FALSE(QFileInfo::exists(lookalikeAudio));
    EXPECT_TRUE(QFileInfo::exists(lookalike + u"/keep.txt"_qs)) << "a folder outside the temporary folder stays";
    removeLinkDownload(plain);
    EXPECT_FALSE(QFileInfo::exists(plain));
    EXPECT_TRUE(QFileInfo::exists(neighbour));
    EXPECT_TRUE(QFileInfo::exists(appTemporaryFolder()));
}

TEST_F(LinkTranscriptionTest, ABlankOrMissingTitleTakesTheFallbackTitle)
{
    SettingsKeys::downloadComments.write(UserDefaults::standard(), false);
    ways->videos = {{u"none"_qs, {}}, {u"empty"_qs, {u""_qs}}, {u"blank"_qs, {u"  "_qs}}, {u"named"_qs, {u"A talk"_qs}}};
    const std::pair<QString, QString> cases[] = {
        {u"none"_qs, u"YouTube · none"_qs},
        {u"empty"_qs, u"YouTube · empty"_qs},
        {u"blank"_qs, u"YouTube · blank"_qs},
        {u"named"_qs, u"A talk"_qs},
    };
    for (const auto& [id, title] : cases) {
        EXPECT_TRUE(transcribe(u"https://www.youtube.com/watch?v="_qs + id));
        ASSERT_FALSE(fileStepCalls().empty());
        const FileStepCall call = fileStepCalls().back();
        EXPECT_EQ(call.title, title);
        EXPECT_TRUE(call.mediaExisted) << "the download is there while it is transcribed";
        EXPECT_TRUE(call.publishSavedID) << "the link entry's flag reaches the file entry";
    }
    EXPECT_EQ(comments->fetches, 0) << "comments are off";
    EXPECT_EQ(service->state().progressNote, u"Done"_qs);
}

TEST_F(LinkTranscriptionTest, ASuccessfulRunRemovesOnlyItsOwnDownloadFolderAndReportsTheTask)
{
    SettingsKeys::downloadComments.write(UserDefaults::standard(), false);
    ways->videos = {{u"abc"_qs, {u"A talk"_qs}}};
    // Another run's download, whose folder name begins like every other.
    const QString other = createAppTemporaryFolder(u"ostrel-"_qs);
    QFile otherAudio(QDir(other).filePath(QFileInfo(other).fileName() + u".m4a"_qs));
    ASSERT_TRUE(otherAudio.open(QIODevice::WriteOnly));
    otherAudio.close();

    EXPECT_TRUE(transcribe(u"https://www.youtube.com/watch?v=abc"_qs));
    EXPECT_EQ(downloadFolders(), QStringList{QFileInfo(other).fileName()});
    EXPECT_TRUE(otherAudio.exists());
    const TranscriptionState state = service->state();
    EXPECT_EQ(state.activeJobs, 0);
    EXPECT_FALSE(state.isBusy);
    EXPECT_FALSE(state.isRemoteDownloading);
    test::drainMainThread();
    EXPECT_EQ(health->succeeded, QList<FeedbackContext>{FeedbackContext::transcription});
    EXPECT_TRUE(health->failures.isEmpty());
}

// The link run counts what the real file entry answers: a transcript that the
// library could not keep is a failed run, never a success.
TEST_F(LinkTranscriptionTest, ATranscriptTheLibraryCouldNotKeepIsAFailedRun)
{
    UserDefaults& defaults = UserDefaults::standard();
    SettingsKeys::downloadComments.write(defaults, false);
    SettingsKeys::transcriptionEngineRaw.write(defaults, u"appleSpeech"_qs);
    SettingsKeys::languageRaw.write(defaults, u"en"_qs);
    ways->videos = {{u"abc"_qs, {u"A talk"_qs}}};
    // A library whose folder cannot be made: a plain file stands in its way.
    QTemporaryDir home;
    QFile blocker(home.filePath(u"blocked"_qs));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    HistoryStore::Dependencies where;
    where.directory = home.filePath(u"blocked/history"_qs);
    where.mirrorDirectory = home.filePath(u"History"_qs);
    HistoryStore library(where);
    TranscriptionService::Dependencies deps = test::transcriptionDependencies();
    deps.productHealth = health;
    deps.notifications = &notifications;
    deps.history = &library;
    service = std::make_unique<TranscriptionService>(deps); // no file step of its own: the file entry runs

    // The library save reaches the main thread, which serves it meanwhile.
    auto run = std::async(std::launch::async,
                          [&] { return service->transcribeLink(u"https://www.youtube.com/watch?v=abc"_qs, true, {}); });
    EXPECT_FALSE(test::serveMainThreadUntilReady(run));
    const TranscriptionState state = service->state();
    EXPECT_TRUE(state.lastJobFailed);
    EXPECT_TRUE(state.progressNote.startsWith(u"Failed: "_qs)) << state.progressNote.toStdString();
    EXPECT_TRUE(library.items().empty());
    EXPECT_TRUE(downloadFolders().isEmpty());
    test::drainMainThread();
    EXPECT_TRUE(health->succeeded.isEmpty());
    ASSERT_EQ(health->failures.size(), 1);
    EXPECT_EQ(health->failures[0], std::pair(FeedbackContext::transcription, FeedbackErrorCode::engineFailed));
}

TEST_F(LinkTranscriptionTest, CommentsAreCountedInTheNoteAndASecondRunKeepsTheFirstThread)
{
    ways->videos = {{u"abc"_qs, {u"A talk"_qs}}};
    EXPECT_TRUE(transcribe(u"https://www.youtube.com/watch?v=abc"_qs));
    EXPECT_EQ(service->state().progressNote, u"Done · 💬 37"_qs);

    // A transcription that found nothing keeps the thread all the same.
    fileStep = [this](const FileStepCall&) {
        service->setProgressNote(u"No speech detected — nothing to save."_qs);
        return false;
    };
    EXPECT_FALSE(transcribe(u"https://www.youtube.com/watch?v=abc"_qs));
    EXPECT_EQ(service->state().progressNote, u"No speech detected — nothing to save. · 💬 37"_qs);

    const QDir folder(commentsFolder());
    EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name),
              (QStringList{u"A talk — comments (2).txt"_qs, u"A talk — comments.txt"_qs}));
    for (const QString& name : folder.entryList(QDir::Files)) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(file.readAll()), u"Thread of A talk (cap 1000)"_qs);
    }
    test::drainMainThread();
    EXPECT_TRUE(health->failures.isEmpty()) << "no speech is no failure";
}

TEST_F(LinkTranscriptionTest, AFailedCommentsFetchEndsTheNoteWithItsReasonAndKeepsTheResult)
{
    ways->videos = {{u"abc"_qs, {u"A talk"_qs}}};
    comments->failure = u"No comments available."_qs;
    EXPECT_TRUE(transcribe(u"https://www.youtube.com/watch?v=abc"_qs));
    EXPECT_EQ(service->state().progressNote, u"Done · ⚠️ comments failed: No comments available."_qs);
    EXPECT_TRUE(QDir(commentsFolder()).entryList(QDir::Files).isEmpty());
}

// A file fetched as it is, or one the helper's generic reader took from a
// page, has no comment thread: nothing asks for one, so a media file that
// cannot be read fails for that one cause, and nothing logs comments failing.
TEST_F(LinkTranscriptionTest, MediaWithoutACommentThreadIsNotAskedForOne)
{
    ways->servesPlainFiles = true;
    ways->videos = {{u"page"_qs, {u"A page"_qs, false, std::nullopt, u"generic"_qs}}};
    comments->failure = u"No comments available (video has none, or this site doesn't support comment download)."_qs;
    const QString unreadable = u"Can't read this media: the file holds no audio"_qs;
    fileStep = [this, unreadable](const FileStepCall&) {
        service->setProgressNote(unreadable);
        return false;
    };
    const struct {
        const char* name;
        QString link;
    } cases[] = {
        {"a direct link to a media file", u"https://cdn.example/notes.mp3"_qs},
        {"a link the plain download serves", u"https://cdn.example/stream?id=4"_qs},
        {"a page only the generic reader took", u"https://www.youtube.com/watch?v=page"_qs},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(transcribe(c.link)) << c.name;
        EXPECT_EQ(service->state().progressNote, unreadable) << c.name;
    }
    EXPECT_EQ(comments->fetches, 0);
    EXPECT_FALSE(test::loggedLines().contains(u"Comments download failed"_qs));
}

// A direct link to a media file on a slow server, through the real plain
// download: the pane shows how far it has come while the server trickles, and
// the item keeps the link, port and all (its password left out).
TEST_F(LinkTranscriptionTest, ASlowDirectDownloadShowsItsPercentAndTheItemKeepsTheWholeLink)
{
    SettingsKeys::downloadComments.write(UserDefaults::standard(), false);
    test::HttpsTestServer server;
    test::ServedFile trickle{std::string(64 * 1024, 'x'), "audio/mpeg"};
    trickle.pieceSize = 4096;
    trickle.holdAfter = 32 * 1024;  // half the file, then nothing until the test lets it go on
    server.expect("GET", "/media/talk.mp3", server.serveFile(trickle));
    const HttpClient client{HttpClient::Configuration{server.certificatePem()}};
    const auto compute = LocalComputeCoordinator::create();
    UsageTelemetry::FailureBox failures;
    MediaDownloader::setLinkAcquisitionWays(
        std::make_shared<MediaDownloader::WebLinkAcquisitionWays>(client, *compute, failures));
    QUrl link = server.url(u"/media/talk.mp3"_qs);
    const QString kept = link.toString();
    link.setUserInfo(u"reader:s3cret"_qs);

    auto run = std::async(std::launch::async, [&] { return service->transcribeLink(link.toString(), true, {}); });
    ASSERT_TRUE(server.waitUntilHolding());
    EXPECT_TRUE(QM_PUMP_UNTIL(service->state().progressNote == u"Downloading audio… 50%"_qs))
        << service->state().progressNote.toStdString();
    server.release();
    EXPECT_TRUE(test::serveMainThreadUntilReady(run));

    const std::vector<FileStepCall> steps = fileStepCalls();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].title, u"127.0.0.1:"_qs + QString::number(server.port()) + u"/media/talk.mp3"_qs);
    ASSERT_TRUE(steps[0].metadata);
    EXPECT_EQ(steps[0].metadata->webpageURL, kept);
    EXPECT_TRUE(kept.contains(u':' + QString::number(server.port()) + u'/'));
    MediaDownloader::setLinkAcquisitionWays(ways);
}

} // namespace
} // namespace qm
