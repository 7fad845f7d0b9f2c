// SPDX-License-Identifier: GPL-3.0-or-later
// The transcription and channel tools over a scripted transcription service,
// a channel batch whose state the test sets and the real subscription store.
#include "ToolRunHarness.h"

#include "assistant/tools/AssistantToolServices.h"
#include "base/Clock.h"
#include "services/FakeChannelBatchController.h"
#include "services/sources/ChannelSubscriptionStore.h"
#include "support/fakes/FakeProductHealthControl.h"
#include "support/fakes/FakeTranscriptionControl.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>

namespace qm {
namespace {

using test::failure;
using test::result;
using test::runTool;

// Checks the tools that turn files, links and channels into transcripts, from their arguments to
// the exact text they hand back. A function set on the transcription fake plays the service: it
// publishes a transcript, a failed flag or a note, and the tool builds its reply from that. Calls
// are noted in lists under a mutex, because each tool runs on a worker thread of the harness. The
// files are real ones in a temporary folder, so path checks, folder walks and sorting work on the
// disk. Pointers and functions in the services bundle must be set before a run starts, since the
// run takes its own copy.
void touch(const QString& path)
{
    // Opening a file for writing does not create its folders, so nested names such as
    // show/deep/ep2.m4a need them made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The same single byte goes into each file, so where a.mp3 is taken and a.txt passed over, the
    // name has decided and not the content.
    file.write("x");
}

class TranscriptionToolsTest : public ::testing::Test {
protected:
    TranscriptionToolsTest()
    {
        services.transcription = &transcription;
        services.productHealth = &health;
        // The subscription check polls the real store on the real time.
        services.clock = &Clock::system();
        services.channelBatch = &batch;
        // The copy of this function in a running worker still points at the fixture, so it sees
        // the current listing and listingFails. The link is noted before the throw, so failed
        // listings count in `listed` too.
        services.listChannel = [this](const QUrl& url, std::stop_token) {
            std::lock_guard lock(mutex);
            listed.append(url.toString());
            if (listingFails)
                throw std::runtime_error("The channel could not be read");
            return listing;
        };
    }

    QString path(const QString& name) const { return folder.filePath(name); }

    // Media files succeed unless their name is in `failing`; each transcript
    // is "text of <name>".
    void scriptMedia(QStringList failing = {})
    {
        // `failing` is captured by value because the function is called long after scriptMedia has
        // returned. The lock covers only the append and is released before publish is called.
        transcription.media = [this, failing](const QString& file) {
            {
                std::lock_guard lock(mutex);
                transcribed.append(QFileInfo(file).fileName());
            }
            const QString name = QFileInfo(file).fileName();
            const bool fails = failing.contains(name);
            // The state is published before the return, since the tool reads the transcript and
            // the note once the call is over. A success leaves the note as it was, so an older
            // note can still be there.
            transcription.publish([&](TranscriptionControl::ToolState& state, QString& note) {
                state.latestTranscript = u"text of "_qs + name;
                state.lastJobFailed = fails;
                if (fails)
                    note = u"Could not read "_qs + name;
            });
            return !fails;
        };
    }

    // Returns a copy made under the lock, so the caller can compare it without holding the mutex.
    QStringList transcribedFiles()
    {
        std::lock_guard lock(mutex);
        return transcribed;
    }

    QTemporaryDir folder;
    // Guards `transcribed` and `listed`. Tests that read `listed` directly do so after runTool,
    // when the worker has been joined.
    std::mutex mutex;
    QStringList transcribed;
    QStringList listed;
    bool listingFails = false;
    // The title and the number of videos come back in the batch tool's reply, as “Talks” and 2
    // videos.
    MediaDownloader::ChannelMetadata listing{u"Talks"_qs,
                                             {{u"1"_qs, u"One"_qs, QUrl(u"https://example.org/v/1"_qs)},
                                              {u"2"_qs, u"Two"_qs, QUrl(u"https://example.org/v/2"_qs)}}};
    test::FakeTranscriptionControl transcription;
    test::FakeProductHealthControl health;
    test::FakeChannelBatchController batch;
    AssistantToolServices services;
};

TEST_F(TranscriptionToolsTest, OneFileIsTranscribedWithItsPreviewAndReported)
{
    touch(path(u"talk.mp3"_qs));
    scriptMedia();
    // Stands for a failure left by an earlier job. Were the flag not cleared, this successful file
    // could be taken for a failed one.
    transcription.publish([](TranscriptionControl::ToolState& state, QString&) { state.lastJobFailed = true; });
    const QString transcript = QString(700, u'a');
    // Replaces the function that scriptMedia has just set, so nothing is added to `transcribed` in
    // this test.
    transcription.media = [&](const QString&) {
        transcription.publish([&](TranscriptionControl::ToolState& state, QString&) {
            EXPECT_FALSE(state.lastJobFailed) << "the flag is cleared before the file entry runs";
            state.latestTranscript = transcript;
        });
        return true;
    };
    // The reply counts all 700 characters but previews only the first 600.
    EXPECT_EQ(runTool(u"transcribe_file"_qs, {{u"path"_qs, path(u"talk.mp3"_qs)}}, services),
              result(u"Transcribed talk.mp3 (700 chars, saved to Library). Preview: "_qs + QString(600, u'a')));
    // The health report reaches the fake through the main thread and may still be queued when the
    // run has ended, so the queue is emptied before the check.
    test::drainMainThread();
    EXPECT_EQ(health.succeeded, QList<FeedbackContext>{FeedbackContext::transcription});
}

TEST_F(TranscriptionToolsTest, OneFileUnderTheHomeFolderIsFoundByItsTilde)
{
    // The file has to lie under the real home folder, because the tool puts QDir::homePath() in
    // place of the tilde and knows nothing of the fixture's temporary folder.
    const QString home = QDir::homePath() + u"/tilde-test/a.wav"_qs;
    touch(home);
    scriptMedia();
    EXPECT_TRUE(runTool(u"transcribe_file"_qs, {{u"path"_qs, u"~/tilde-test/a.wav"_qs}}, services).result);
    EXPECT_EQ(transcribedFiles(), QStringList{u"a.wav"_qs});
}

TEST_F(TranscriptionToolsTest, OneFileFailsWithTheServiceNoteOrAPlainSentence)
{
    touch(path(u"bad.wav"_qs));
    scriptMedia({u"bad.wav"_qs});
    EXPECT_EQ(runTool(u"transcribe_file"_qs, {{u"path"_qs, path(u"bad.wav"_qs)}}, services),
              failure(u"Could not read bad.wav"_qs));
    // As with a success, the report arrives by way of the main thread. The size is asserted
    // because the next line reads the first entry.
    test::drainMainThread();
    ASSERT_EQ(health.failures.size(), 1);
    EXPECT_EQ(health.failures[0].second, FeedbackErrorCode::engineFailed);

    // A failure that left no note (or a blank one) still says what happened.
    transcription.media = [&](const QString&) {
        // The note holds two spaces, which the tool treats like no note and answers with its own
        // sentence. The failed flag is not set here, so the false return value is enough to make
        // the run a failure.
        transcription.publish([](TranscriptionControl::ToolState&, QString& note) { note = u"  "_qs; });
        return false;
    };
    EXPECT_EQ(runTool(u"transcribe_file"_qs, {{u"path"_qs, path(u"bad.wav"_qs)}}, services),
              failure(u"The file could not be transcribed."_qs));

    // A blank path is told apart from a path that names no file: the first is reported as missing
    // input, the second with the full path that was looked for.
    EXPECT_EQ(runTool(u"transcribe_file"_qs, {{u"path"_qs, u"  "_qs}}, services), failure(u"path is required"_qs));
    EXPECT_EQ(runTool(u"transcribe_file"_qs, {{u"path"_qs, path(u"missing.wav"_qs)}}, services),
              failure(u"File not found: "_qs + path(u"missing.wav"_qs)));
}

TEST_F(TranscriptionToolsTest, AListIsTranscribedInPathOrderWithItsNotes)
{
    for (const QString& name : {u"b.wav"_qs, u"a.txt"_qs, u"a.mp3"_qs})
        touch(path(name));
    QStringList notes;
    transcription.media = [&](const QString& file) {
        // The note is read while the file is being handled, which shows that the progress is
        // published before each file and not after it.
        notes.append(transcription.toolState().progressNote);
        std::lock_guard lock(mutex);
        transcribed.append(QFileInfo(file).fileName());
        return true;
    };
    // Holds an empty line and spaces around a path, both of which are ignored. Of the three paths
    // a.txt is no media file and drops out before the counting, so the total is 2 and not 3.
    const QString list = path(u"b.wav"_qs) + u"\n\n  "_qs + path(u"a.txt"_qs) + u"  \n"_qs + path(u"a.mp3"_qs);
    EXPECT_EQ(runTool(u"transcribe_files"_qs, {{u"path"_qs, list}}, services),
              result(u"Transcribed 2 of 2 files (saved to Library)."_qs));
    // a.mp3 comes first although it was listed last: the order follows the sorted paths, not the
    // list.
    EXPECT_EQ(transcribedFiles(), (QStringList{u"a.mp3"_qs, u"b.wav"_qs}));
    EXPECT_EQ(notes, (QStringList{u"1/2: a.mp3"_qs, u"2/2: b.wav"_qs}));
}

TEST_F(TranscriptionToolsTest, AFolderIsWalkedWithoutHiddenEntriesAndEachFileOnce)
{
    // One hidden file, one visible file in a hidden folder and one text file have to be left out,
    // so two of the five remain.
    for (const QString& name : {u"show/ep1.mp3"_qs, u"show/deep/ep2.m4a"_qs, u"show/.hidden.mp3"_qs,
                               u"show/.cache/ep3.mp3"_qs, u"show/notes.txt"_qs})
        touch(path(name));
    scriptMedia();
    // The folder and one of its files: that file is transcribed once.
    const QString list = path(u"show"_qs) + u"\n"_qs + path(u"show/ep1.mp3"_qs);
    EXPECT_EQ(runTool(u"transcribe_files"_qs, {{u"path"_qs, list}}, services),
              result(u"Transcribed 2 of 2 files (saved to Library)."_qs));
    // Whole paths are compared, not file names: show/deep/ep2.m4a sorts before show/ep1.mp3
    // because "d" comes before "e".
    EXPECT_EQ(transcribedFiles(), (QStringList{u"ep2.m4a"_qs, u"ep1.mp3"_qs}));
}

TEST_F(TranscriptionToolsTest, AListFailsBeforeAnythingRunsWhenAPathIsMissingOrNothingIsMedia)
{
    touch(path(u"a.mp3"_qs));
    touch(path(u"notes.txt"_qs));
    scriptMedia();
    // a.mp3 exists and could be transcribed, but the missing second path fails the call first. The
    // empty list at the end of the test proves that the paths are checked before any work starts.
    EXPECT_EQ(runTool(u"transcribe_files"_qs, {{u"path"_qs, path(u"a.mp3"_qs) + u"\n"_qs + path(u"gone.mp3"_qs)}},
                      services),
              failure(u"Not found: "_qs + path(u"gone.mp3"_qs)));
    EXPECT_EQ(runTool(u"transcribe_files"_qs, {{u"path"_qs, path(u"notes.txt"_qs)}}, services),
              failure(u"No audio/video files found."_qs));
    // An argument that is left out gets the same answer as a blank one.
    EXPECT_EQ(runTool(u"transcribe_files"_qs, {}, services), failure(u"path is required"_qs));
    EXPECT_TRUE(transcribedFiles().isEmpty());
}

TEST_F(TranscriptionToolsTest, ManyFailuresAreListedFiveAtMost)
{
    QStringList failing;
    // f1 and f2 succeed and the seven from f3 to f9 fail, so the reply names five and marks the
    // other two with an ellipsis. One-digit numbers keep the path order equal to the counting
    // order; f10 would sort before f2.
    for (int index = 1; index <= 9; ++index) {
        const QString name = u"f%1.mp3"_qs.arg(index);
        touch(path(name));
        if (index > 2)
            failing.append(name);
    }
    scriptMedia(failing);
    EXPECT_EQ(runTool(u"transcribe_files"_qs, {{u"path"_qs, folder.path()}}, services),
              result(u"Transcribed 2 of 9 files (saved to Library). Failed: f3.mp3, f4.mp3, f5.mp3, f6.mp3, "
                     u"f7.mp3…"_qs));
}

TEST_F(TranscriptionToolsTest, ACancelOfTheServiceStopsAfterTheFileInProgress)
{
    for (int index = 1; index <= 5; ++index)
        touch(path(u"f%1.mp3"_qs.arg(index)));
    scriptMedia({u"f3.mp3"_qs});
    // Takes a copy of the scripted function before the member is overwritten. The new function
    // calls this copy; going through the member would make it call itself without end.
    const auto script = transcription.media;
    transcription.media = [&, script](const QString& file) {
        // The cancel comes while f3 is in progress. f3 still runs to its end and is reported as
        // failed, and f4 and f5 are never begun, but the total stays at 5.
        if (file.endsWith(u"f3.mp3"_qs))
            transcription.cancel();
        return script(file);
    };
    // A cancel of the service still gives a normal result with the counts so far, unlike a stop of
    // the run itself, which ends as cancelled.
    EXPECT_EQ(runTool(u"transcribe_files"_qs, {{u"path"_qs, folder.path()}}, services),
              result(u"Transcribed 2 of 5 files (saved to Library). Failed: f3.mp3"_qs));
    EXPECT_EQ(transcribedFiles(), (QStringList{u"f1.mp3"_qs, u"f2.mp3"_qs, u"f3.mp3"_qs}));
}

TEST_F(TranscriptionToolsTest, AStoppedRunEndsAsCancelledBeforeTheNextFile)
{
    for (int index = 1; index <= 3; ++index)
        touch(path(u"f%1.mp3"_qs.arg(index)));
    scriptMedia();
    test::ToolRun* running = nullptr;
    const auto script = transcription.media;
    transcription.media = [&, script](const QString& file) {
        running->cancel();
        return script(file);
    };
    test::ToolRun run(u"transcribe_files"_qs, {{u"path"_qs, folder.path()}}, services);
    running = &run;
    // The stop is requested during the first file, whose function still completes, so one name is
    // recorded. The run then ends with no result text, not even for the file that was done.
    EXPECT_TRUE(run.finish().cancelled);
    EXPECT_EQ(transcribedFiles().size(), 1);
}

TEST_F(TranscriptionToolsTest, EveryLinkToolRefusesWhatIsNotAWebLink)
{
    // No listing function is passed, as no subscription is meant to get as far as being checked.
    ChannelSubscriptionStore store(folder.filePath(u"subs"_qs), batch);
    services.subscriptions = &store;
    struct Case {
        QString tool;
        std::map<QString, QString> args;
        QString message;
    };
    const QString notHttp = u"url must be an http(s) link"_qs;
    // Covers another scheme, no scheme at all, a local file and a text that starts with a dash
    // like a command-line option.
    for (const QString& link : {u"ftp://x"_qs, u"example.org"_qs, u"file:///etc/passwd"_qs, u"-oProxyCommand=x"_qs}) {
        // The subscription tool treats an unusable link as a missing one, hence its different
        // message.
        for (const Case& item : {Case{u"transcribe_url"_qs, {{u"url"_qs, link}}, notHttp},
                                 Case{u"batch_channel"_qs, {{u"url"_qs, link}}, notHttp},
                                 Case{u"subscribe_channel"_qs, {{u"action"_qs, u"add"_qs}, {u"url"_qs, link}},
                                      u"url is required for add"_qs}})
            EXPECT_EQ(runTool(item.tool, item.args, services), failure(item.message))
                << item.tool.toStdString() << " " << link.toStdString();
    }
    // These three checks show that the links were refused before the service, the listing or the
    // store was reached.
    EXPECT_TRUE(transcription.calls().isEmpty());
    EXPECT_TRUE(listed.isEmpty());
    EXPECT_TRUE(store.subscriptions().isEmpty());
}

TEST_F(TranscriptionToolsTest, ALinkIsTranscribedUnderItsTitleOrFailsWithTheNote)
{
    transcription.link = [&](const QString& link) {
        EXPECT_EQ(link, u"https://example.org/watch?v=1"_qs);
        transcription.publish([](TranscriptionControl::ToolState& state, QString&) {
            state.latestTranscript = u"Hello."_qs;
            state.lastSourceName = u"A talk"_qs;
        });
        return true;
    };
    // The name in the reply is the published source name, not the link. "Hello." has 6 characters,
    // fewer than the preview's 600, so it is shown whole.
    EXPECT_EQ(runTool(u"transcribe_url"_qs, {{u"url"_qs, u"https://example.org/watch?v=1"_qs}}, services),
              result(u"Transcribed A talk (6 chars, saved to Library). Preview: Hello."_qs));

    transcription.link = [&](const QString&) { return false; };
    // Notes persist between runs, so the note is cleared to bring out the fallback sentence.
    // Setting one below makes the same failing link report that text instead.
    transcription.publish([](TranscriptionControl::ToolState&, QString& note) { note.clear(); });
    EXPECT_EQ(runTool(u"transcribe_url"_qs, {{u"url"_qs, u"http://example.org/a"_qs}}, services),
              failure(u"The link could not be transcribed."_qs));
    transcription.publish([](TranscriptionControl::ToolState&, QString& note) { note = u"Download failed"_qs; });
    EXPECT_EQ(runTool(u"transcribe_url"_qs, {{u"url"_qs, u"http://example.org/a"_qs}}, services),
              failure(u"Download failed"_qs));
}

TEST_F(TranscriptionToolsTest, ABatchStartsInTheBackgroundAndASecondOneIsRefused)
{
    EXPECT_EQ(runTool(u"batch_channel"_qs, {{u"url"_qs, u"https://example.org/c/talks"_qs}}, services),
              result(u"Started batch “Talks”: 2 videos queued. Progress is visible in Activity; call job_status to "
                     u"check."_qs));
    EXPECT_EQ(batch.calls, QStringList{u"start Talks"_qs});

    batch.running = true;
    EXPECT_EQ(runTool(u"batch_channel"_qs, {{u"url"_qs, u"https://example.org/c/other"_qs}}, services),
              failure(u"A batch is already running"_qs));
    // The one entry is from the first, accepted call, so the refused one ended before it asked for
    // the listing.
    EXPECT_EQ(listed.size(), 1) << "nothing is listed while a batch runs";

    // One that starts meanwhile is caught by the batch's own refusal.
    batch.running = false;
    // The batch is idle when the tool first looks and is switched on by the listing function, so
    // only the refusal at the start can catch it. This replacement adds nothing to `listed`.
    batch.accepts = false;
    services.listChannel = [&](const QUrl&, std::stop_token) {
        batch.running = true;
        return listing;
    };
    EXPECT_EQ(runTool(u"batch_channel"_qs, {{u"url"_qs, u"https://example.org/c/other"_qs}}, services),
              failure(u"A batch is already running"_qs));
}

TEST_F(TranscriptionToolsTest, ABatchPassesTheListingErrorOnAndRefusesAnEmptyListing)
{
    listingFails = true;
    // The text of the exception thrown by the listing function becomes the tool's error unchanged.
    EXPECT_EQ(runTool(u"batch_channel"_qs, {{u"url"_qs, u"https://example.org/c/x"_qs}}, services),
              failure(u"The channel could not be read"_qs));
    listingFails = false;
    listing.videos.clear();
    // The batch refuses here too, but it is not running, so the reply must blame the empty listing
    // and not a batch in progress.
    batch.accepts = false;
    EXPECT_EQ(runTool(u"batch_channel"_qs, {{u"url"_qs, u"https://example.org/c/x"_qs}}, services),
              failure(u"The link lists no videos."_qs));
}

TEST_F(TranscriptionToolsTest, SubscriptionsAreAddedOnceAndCheckedInOrder)
{
    int listings = 0;
    ChannelSubscriptionStore store(folder.filePath(u"subs"_qs), batch,
                                   [&](const QUrl& url, std::stop_token) {
                                       // Counted before the throw, so the broken channel's listing
                                       // is included in the total.
                                       ++listings;
                                       if (url.path().contains(u"broken"_qs))
                                           throw std::runtime_error("Could not list the channel");
                                       return listing;
                                   });
    services.subscriptions = &store;
    const std::map<QString, QString> add{{u"action"_qs, u"add"_qs}, {u"url"_qs, u"https://example.org/c/one"_qs}};
    const test::ToolOutcome added =
        result(u"Subscribed to https://example.org/c/one. New episodes are picked up from Settings → Automation."_qs);
    // The second call gets the same friendly reply as the first, yet the store still holds one
    // subscription: the link identifies it.
    EXPECT_EQ(runTool(u"subscribe_channel"_qs, add, services), added);
    EXPECT_EQ(runTool(u"subscribe_channel"_qs, add, services), added);
    ASSERT_EQ(store.subscriptions().size(), 1);
    // With no title given, the store falls back to the link's host, while the tool's reply shows
    // the full link.
    EXPECT_EQ(store.subscriptions()[0].title, u"example.org"_qs);

    EXPECT_EQ(runTool(u"subscribe_channel"_qs,
                      {{u"action"_qs, u"add"_qs}, {u"url"_qs, u"https://example.org/c/broken"_qs}, {u"title"_qs, u"Broken"_qs}},
                      services),
              result(u"Subscribed to Broken. New episodes are picked up from Settings → Automation."_qs));
    runTool(u"subscribe_channel"_qs,
            {{u"action"_qs, u"add"_qs}, {u"url"_qs, u"https://example.org/c/three"_qs}, {u"title"_qs, u"Three"_qs}},
            services);

    for (const QString& action : {u"Add"_qs, u"remove"_qs, u""_qs})
        EXPECT_EQ(runTool(u"subscribe_channel"_qs, {{u"action"_qs, action}}, services),
                  failure(u"action must be add or check"_qs));

    // Each accepted batch ends as the test serves the main thread.
    test::ToolRun check(u"subscribe_channel"_qs, {{u"action"_qs, u"check"_qs}}, services);
    // The callback runs on the main thread between rounds of events. Without it an accepted batch
    // would stay unfinished while the check is waiting.
    const test::ToolOutcome checked = check.finish([&] { batch.finish(); });
    // The result is dereferenced below, so an error or a cancellation has to end the test here.
    ASSERT_TRUE(checked.result) << checked;
    EXPECT_TRUE(checked.result->startsWith(u"Checked with problems: Broken: "_qs)) << checked;
    EXPECT_FALSE(checked.result->contains(u";"_qs)) << checked;
    // One, Broken and Three are each listed once, so the failure in the middle does not stop the
    // check from reaching the last.
    EXPECT_EQ(listings, 3);
}

TEST_F(TranscriptionToolsTest, ACheckWithoutSubscriptionsOrProblemsSaysSo)
{
    ChannelSubscriptionStore store(folder.filePath(u"subs"_qs), batch,
                                   [&](const QUrl&, std::stop_token) { return listing; });
    services.subscriptions = &store;
    // With an empty store the tool answers at once; no batch is started that the test would have
    // to finish.
    EXPECT_EQ(runTool(u"subscribe_channel"_qs, {{u"action"_qs, u"check"_qs}}, services),
              result(u"No subscriptions yet."_qs));
    // Added straight to the store, so this test does not depend on the tool's add action.
    store.addSubscription(u"One"_qs, QUrl(u"https://example.org/c/one"_qs));
    test::ToolRun check(u"subscribe_channel"_qs, {{u"action"_qs, u"check"_qs}}, services);
    // The reply counts subscriptions, not videos: 1, although the listing holds two.
    EXPECT_EQ(check.finish([&] { batch.finish(); }),
              result(u"Checked 1 subscriptions; new episodes (if any) were queued as a batch — see Activity."_qs));
}

} // namespace
} // namespace qm
