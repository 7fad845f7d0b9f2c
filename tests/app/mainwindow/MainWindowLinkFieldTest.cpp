// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowFixture.h"
#include "core/FailureCause.h"
#include "core/Localization.h"

#include "LinkFieldTarget.h"
#include "core/settings/SettingsKeys.h"
#include "library/TelemetryFailureCategory.h"
#include "library/UsageTelemetry.h"
#include "services/media/DownloadError.h"
#include "services/media/helper/HelperLocation.h"
#include "services/media/RefusedRedirectError.h"
#include "support/EventLoop.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <future>
#include <mutex>
#include <system_error>

namespace qm {
namespace {

// Follows a text from the link field through the window: it is sorted into web link, local file or
// neither, then goes to the staged job sheet or the file job, or is refused. A channel link is
// listed first and put to the user before a batch starts. HeldListing plays the lister and blocks
// until the test releases it, so a test can act while the listing is under way. Notes and failures
// are read from the transcription service's state. The last tests fill the confirmation by hand
// and need no listing.
const QString notALink = u"That does not look like a link — paste a full URL such as https://…"_qs;
const QString notAVideoLink = u"That does not look like a video link — paste a full URL such as https://…"_qs;

TEST(LinkFieldTarget, OnlyWebLinksWithAHostReachTheNetwork)
{
    using Kind = LinkFieldTarget::Kind;
    // The url is compared only for web links and local files; for Kind::none it stays empty and
    // unread.
    struct Case {
        const char* text;
        Kind kind;
        const char* url;
    };
    const Case cases[] = {
        {"https://example.org/watch?v=1", Kind::webLink, "https://example.org/watch?v=1"},
        {"HTTP://Example.org/a", Kind::webLink, "http://example.org/a"},
        {"file:///tmp/talk.mp3", Kind::localFile, "file:///tmp/talk.mp3"},
        {"/tmp/a talk.mp3", Kind::localFile, "file:///tmp/a talk.mp3"},
        {"example.org/watch", Kind::none, ""},
        {"talk", Kind::none, ""},
        {"ftp://example.org/a.mp3", Kind::none, ""},
        {"javascript:alert(1)", Kind::none, ""},
        {"https://", Kind::none, ""},
        {"http:/watch", Kind::none, ""},
        {"file:", Kind::none, ""},
        {"mailto:someone@example.org", Kind::none, ""},
    };
    for (const Case& c : cases) {
        const LinkFieldTarget target = LinkFieldTarget::of(QString::fromUtf8(c.text));
        EXPECT_EQ(target.kind, c.kind) << c.text;
        if (c.kind != Kind::none)
            EXPECT_EQ(target.url, QUrl(QString::fromUtf8(c.url))) << c.text;
    }
}

TEST(MainWindowLinkField, TheTranscribeActionSortsTheTextIntoItsRoute)
{
    // `nothing` is blank text, which leaves no note and no failure. `refused` and `noHelper` both
    // count as a failed job but differ in their note.
    enum class Route { nothing, refused, noHelper, file, sheet };
    struct Case {
        QString text;
        Route route;
        QString accepted; // the link the route took
    };
    const Case cases[] = {
        {u"  https://example.org/watch?v=1 \n"_qs, Route::sheet, u"https://example.org/watch?v=1"_qs},
        {u" \n "_qs, Route::nothing, {}},
        {u"example.org/watch"_qs, Route::refused, {}},
        {u"ftp://example.org/a.mp3"_qs, Route::refused, {}},
        // A video site's link goes to the sheet where the download helper is
        // pinned; a build without the pin refuses it at once, in the cause's
        // own words, before the sheet.
        {u"https://www.youtube.com/watch?v=1"_qs, MediaDownloader::helperPin().isSet() ? Route::sheet : Route::noHelper,
         MediaDownloader::helperPin().isSet() ? u"https://www.youtube.com/watch?v=1"_qs : QString()},
        {u"file:///tmp/talk.mp3"_qs, Route::file, u"file:///tmp/talk.mp3"_qs},
        {u"/tmp/talk.mp3\n"_qs, Route::file, u"file:///tmp/talk.mp3"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Built anew for each case, so a note or an open sheet from one text cannot pass for the
        // result of the next.
        test::MainWindowFixture fixture;
        MainWindowModel model(fixture.environment());
        // A spy records only what is emitted after it is made, so it has to exist before submit().
        QSignalSpy files(model.linkField(), &LinkFieldFlow::localFileSubmitted);
        model.linkField()->setUrlInput(c.text);

        model.linkField()->submit();

        // A file goes to the window's single-file job, which reports for itself.
        if (c.route != Route::file) {
            const TranscriptionState state = fixture.transcription.state();
            // Sheet and blank text both expect an empty note: opening the sheet reports nothing by
            // itself.
            EXPECT_EQ(state.progressNote, c.route == Route::refused    ? notALink
                                          : c.route == Route::noHelper ? localized(failureCauseKey(FailureCause::noHelperPin))
                                                                       : QString());
            EXPECT_EQ(state.lastJobFailed, c.route == Route::refused || c.route == Route::noHelper);
        }
        EXPECT_EQ(model.linkField()->urlInput(), c.route == Route::refused || c.route == Route::nothing ? c.text : c.text.trimmed());
        EXPECT_EQ(model.stagedJob()->isShown(), c.route == Route::sheet);
        EXPECT_EQ(model.stagedJob()->pendingRemoteURLForView(), c.route == Route::sheet ? QUrl(c.accepted) : QUrl());
        // Asserted rather than expected, because first() below needs an entry in the list.
        ASSERT_EQ(files.count(), c.route == Route::file ? 1 : 0);
        if (c.route == Route::file)
            EXPECT_EQ(files.first().first().toUrl(), QUrl(c.accepted));
    }
}

// A channel listing the test releases; it records whether the window asked it to stop.
struct HeldListing {
    // The returned lister refers to this object, which therefore has to live until `stopped` is
    // set. It blocks on `release`, then throws `failure` if there is one, or returns three videos.
    ChannelBatchConfirmation::ChannelLister lister()
    {
        return [this](const QUrl&, std::stop_token token) {
            release.wait();
            // Copied before `stopped` is set, so that the throw below no longer reads a member.
            const std::exception_ptr error = failure;
            // The last touch of this object: a test may end once it is seen.
            stopped = token.stop_requested();
            if (error)
                std::rethrow_exception(error);
            return MediaDownloader::ChannelMetadata{u"Talks"_qs, videos(3)};
        };
    }
    // Static, so the lister can still call it after its last touch of the object. A count of 3
    // gives id0 to id2, with "Talk 0" to "Talk 2" as titles.
    static QList<MediaDownloader::ChannelVideo> videos(int count)
    {
        QList<MediaDownloader::ChannelVideo> list;
        for (int i = 0; i < count; ++i)
            list.append({u"id%1"_qs.arg(i), u"Talk %1"_qs.arg(i), QUrl(u"https://example.org/v/%1"_qs.arg(i))});
        return list;
    }

    // Has to stand before `release`, which is initialised from it.
    std::promise<void> released;
    std::shared_future<void> release = released.get_future().share();
    // Atomic because the listing's thread writes it while the test polls it.
    std::atomic_bool stopped = false;
    // Null means the listing succeeds. Set it before releasing the listing, which reads it right
    // after the wait.
    std::exception_ptr failure;
};

// A link that submit() lists first instead of opening the staged job sheet.
const QUrl channel(u"https://www.youtube.com/@talks"_qs);

TEST(MainWindowLinkField, AListedChannelAsksFirstAndLeavesTheServicesBusyStateAlone)
{
    test::MainWindowFixture fixture;
    HeldListing listing;
    MainWindowModel model(fixture.environment());
    model.channelConfirmation()->setLister(listing.lister());
    // A job of the service runs meanwhile: the listing must not end its "busy".
    const auto job = fixture.transcription.beginJob();
    model.linkField()->setUrlInput(channel.toString());

    model.linkField()->submit();
    // Holds for certain only because the lister is still blocked; it cannot finish before the
    // release below.
    EXPECT_TRUE(model.channelConfirmation()->isListing());
    EXPECT_EQ(fixture.transcription.state().progressNote, u"Fetching channel listing…"_qs);
    listing.released.set_value();
    ASSERT_TRUE(QM_PUMP_UNTIL(!model.channelConfirmation()->isListing()));

    const TranscriptionState state = fixture.transcription.state();
    // Busy comes from the job begun above, which is still open. The listing clears its own note
    // but must not touch this flag.
    EXPECT_TRUE(state.isBusy);
    EXPECT_EQ(state.progressNote, QString());
    EXPECT_FALSE(state.lastJobFailed);
    EXPECT_TRUE(model.channelConfirmation()->showConfirm());
    EXPECT_EQ(model.channelConfirmation()->pendingSubscribeURL(), channel);
    ASSERT_TRUE(model.channelConfirmation()->pendingMetadata());
    EXPECT_EQ(model.channelConfirmation()->pendingMetadata()->videos.size(), 3);
    EXPECT_FALSE(model.stagedJob()->isShown());
    fixture.transcription.endJob(job);
}

TEST(MainWindowLinkField, AFailedListingRecordsTheDownloadersCodeOrTheErrorsCategory)
{
    struct Case {
        const char* name;
        // The code the lister puts into the failure box while it runs; without one, the event
        // falls back to the category of the exception.
        std::optional<QString> storedByDownloader;
    };
    const Case cases[] = {{"the downloader's code", u"ytdlp.unavailable"_qs}, {"no code", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The event's engine tag is expected to carry this value, so it is set before the window
        // exists.
        SettingsKeys::transcriptionEngineRaw.write(UserDefaults::standard(), u"whisper"_qs);
        test::MainWindowFixture fixture;
        HeldListing listing;
        // Kept in a variable because the expected category below is worked out from the same
        // exception the lister throws.
        const auto error = std::make_exception_ptr(MediaDownloader::DownloadError(u"Helper exited with status 1"_qs));
        listing.failure = error;
        MainWindowModel model(fixture.environment());
        // Wraps the held lister so that the code is stored during the listing itself, after
        // submit() has dealt with whatever was in the box before.
        model.channelConfirmation()->setLister([&](const QUrl& url, std::stop_token token) {
            if (c.storedByDownloader)
                fixture.failures.store(*c.storedByDownloader);
            return listing.lister()(url, token);
        });
        // A code left over from an earlier job never reaches this one.
        fixture.failures.store(u"stale.code"_qs);
        model.linkField()->setUrlInput(channel.toString());

        model.linkField()->submit();
        listing.released.set_value();
        ASSERT_TRUE(QM_PUMP_UNTIL(!model.channelConfirmation()->isListing()));

        // Asserted because first() below needs an event; exactly one also shows that the failure
        // is not reported twice.
        ASSERT_EQ(fixture.productHealth->events.size(), 1);
        const auto& [name, numbers, tags] = fixture.productHealth->events.first();
        EXPECT_EQ(name, u"job.transcribe.failed"_qs);
        EXPECT_TRUE(numbers.isEmpty());
        // The first case expects "ytdlp.unavailable", the second the category of the
        // DownloadError. In neither may "stale.code" turn up.
        const QString code = c.storedByDownloader.value_or(telemetryFailureCategory(error));
        EXPECT_EQ(tags, (QMap<QString, QString>{{u"source"_qs, u"url"_qs},
                                                {u"engine"_qs, u"whisper"_qs},
                                                {u"model"_qs, fixture.transcription.currentModel()},
                                                {u"code"_qs, code}}));
        // The box must be empty afterwards, or the code would be left for the next job.
        EXPECT_EQ(fixture.failures.take(), std::nullopt);
        const TranscriptionState state = fixture.transcription.state();
        // The user gets this general note, not the exception's own "Helper exited with status 1".
        EXPECT_EQ(state.progressNote, u"The link could not be processed. Check the address and try again."_qs);
        EXPECT_TRUE(state.lastJobFailed);
        EXPECT_FALSE(state.isBusy);
        EXPECT_FALSE(model.channelConfirmation()->showConfirm());
    }
}

TEST(MainWindowLinkField, AListingThatFillsTheDiskOrIsRedirectedInsideSaysSo)
{
    // Failures with a note of their own instead of the general one. The full disk is recognised
    // from the error code ENOSPC in a std::system_error, not from a type made for it.
    const struct {
        const char* name;
        std::exception_ptr failure;
        QString note;
    } cases[] = {
        {"refused redirect", std::make_exception_ptr(MediaDownloader::RefusedRedirectError()),
         u"The link redirected to an address on this computer or the local network, so it was not followed."_qs},
        {"disk full", std::make_exception_ptr(std::system_error(ENOSPC, std::generic_category(), "write failed")),
         u"This computer ran out of free space during the download. Free some space and press Install again."_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::MainWindowFixture fixture;
        HeldListing listing;
        listing.failure = c.failure;
        MainWindowModel model(fixture.environment());
        model.channelConfirmation()->setLister(listing.lister());
        model.linkField()->setUrlInput(channel.toString());

        model.linkField()->submit();
        listing.released.set_value();
        ASSERT_TRUE(QM_PUMP_UNTIL(!model.channelConfirmation()->isListing()));
        EXPECT_EQ(fixture.transcription.state().progressNote, c.note);
        EXPECT_TRUE(fixture.transcription.state().lastJobFailed);
    }
}

TEST(MainWindowLinkField, ClosingTheWindowStopsTheListingAndDropsItsResult)
{
    test::MainWindowFixture fixture;
    HeldListing listing;
    auto model = std::make_unique<MainWindowModel>(fixture.environment());
    model->channelConfirmation()->setLister(listing.lister());
    model->linkField()->setUrlInput(channel.toString());
    model->linkField()->submit();

    // The window goes first, while the lister is still blocked: its end has to request the stop
    // without waiting for the listing, and the lister then reads the token as stopped. Released
    // earlier, the lister could read the token before the request.
    model.reset();
    listing.released.set_value();
    ASSERT_TRUE(QM_PUMP_UNTIL(listing.stopped.load()));
    // Gives a result that was posted all the same the chance to arrive, so the check below would
    // notice it. The note stays as submit() left it.
    test::drainMainThread();
    EXPECT_EQ(fixture.transcription.state().progressNote, u"Fetching channel listing…"_qs);
}

// The application quits while a listing waits on the network: the pool's
// drain stops it, waits for it to end and drops its result, so the quit is
// not held up and the window shows nothing of it.
TEST(MainWindowLinkField, QuittingStopsARunningListingAndDropsItsResult)
{
    test::MainWindowFixture fixture;
    std::atomic_bool began = false;
    std::atomic_bool stopped = false;
    MainWindowModel model(fixture.environment());
    // This lister has no release: only the stop request ends it, so a drain that did not ask for
    // the stop would hang here.
    model.channelConfirmation()->setLister([&](const QUrl&, std::stop_token token) {
        began = true;
        std::mutex mutex;
        // The _any variant is needed because the plain condition variable has no wait that takes a
        // stop token.
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        // The predicate is never true, so spurious wakeups go back to waiting and only the token
        // lets the wait return.
        wake.wait(lock, token, [] { return false; });
        stopped = token.stop_requested();
        return MediaDownloader::ChannelMetadata{u"Talks"_qs, HeldListing::videos(3)};
    });
    model.linkField()->setUrlInput(channel.toString());
    model.linkField()->submit();
    // Makes sure the listing is really running, so that the drain meets a job at work and not one
    // still queued.
    ASSERT_TRUE(QM_PUMP_UNTIL(began.load()));

    // Returns after the lister has ended, so `stopped` can be read at once, without pumping.
    fixture.work.drain();
    EXPECT_TRUE(stopped.load());
    test::drainMainThread();
    EXPECT_FALSE(model.channelConfirmation()->showConfirm());
    EXPECT_FALSE(model.channelConfirmation()->pendingMetadata());
}

TEST(MainWindowChannelConfirmation, ConfirmingStartsTheBatchAndSubscribesCancellingKeepsTheLink)
{
    const MediaDownloader::ChannelMetadata talks{u"Talks"_qs, HeldListing::videos(3)};
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "confirm" : "cancel");
        test::MainWindowFixture fixture;
        MainWindowModel model(fixture.environment());
        // These three calls set up by hand what a finished listing leaves behind: the metadata,
        // the channel's link and the open question.
        model.channelConfirmation()->setPendingMetadata(talks);
        model.channelConfirmation()->setPendingSubscribeURL(channel);
        model.channelConfirmation()->setShowConfirm(true);

        confirm ? model.channelConfirmation()->confirm() : model.channelConfirmation()->cancel();

        EXPECT_FALSE(model.channelConfirmation()->showConfirm());
        EXPECT_EQ(model.channelConfirmation()->pendingMetadata(), std::nullopt);
        // The link survives both answers; only the metadata and the question are cleared.
        EXPECT_EQ(model.channelConfirmation()->pendingSubscribeURL(), channel);
        EXPECT_EQ(fixture.channelBatch.calls, confirm ? QStringList{u"start Talks"_qs} : QStringList{});
        EXPECT_EQ(fixture.subscriptions->added,
                  confirm ? QStringList{u"Talks "_qs + channel.toString()} : QStringList{});
    }
}

TEST(MainWindowChannelConfirmation, WithoutASubscribeLinkOnlyTheBatchStarts)
{
    test::MainWindowFixture fixture;
    MainWindowModel model(fixture.environment());
    // No subscribe link is set, so confirm() has a batch to start but nothing to subscribe to.
    model.channelConfirmation()->setPendingMetadata(MediaDownloader::ChannelMetadata{u"Talks"_qs, HeldListing::videos(1)});
    model.channelConfirmation()->confirm();
    EXPECT_EQ(fixture.channelBatch.calls, QStringList{u"start Talks"_qs});
    EXPECT_TRUE(fixture.subscriptions->added.isEmpty());
}

TEST(MainWindowChannelConfirmation, TextsNameTheListingAndFollowTheLanguage)
{
    test::MainWindowFixture fixture;
    MainWindowModel model(fixture.environment());
    // Without metadata there is no name or count to show, so the title is empty.
    EXPECT_EQ(model.channelConfirmation()->title(), QString()) << "nothing to ask about";
    QSignalSpy texts(model.channelConfirmation(), &ChannelBatchConfirmation::textsChanged);
    model.channelConfirmation()->setPendingMetadata(MediaDownloader::ChannelMetadata{u"Talks"_qs, HeldListing::videos(12)});
    EXPECT_EQ(texts.count(), 1);

    EXPECT_EQ(model.channelConfirmation()->title(), u"Transcribe 12 videos from “Talks”?"_qs);
    EXPECT_EQ(model.channelConfirmation()->actionTitle(), u"Transcribe all 12"_qs);
    EXPECT_TRUE(model.channelConfirmation()->message().contains(u"as a folder named “Talks”."_qs));
    EXPECT_TRUE(model.channelConfirmation()->message().endsWith(
        u"time.\n\nThe channel is also added to Settings → Automation → Channel subscriptions, so new episodes can be "
        u"picked up with «Check for new»."_qs));
    // The English baseline for the check in the loop, which proves that the language has really
    // changed.
    EXPECT_EQ(localized(QStringLiteral("Cancel")), u"Cancel"_qs);

    const struct {
        const char* language;
        const char* title;
        const char* action;
    } languages[] = {{"ru", "Расшифровать 12 видео из «Talks»?", "Расшифровать все 12"},
                     {"es", "¿Transcribir 12 vídeos de «Talks»?", "Transcribir los 12"}};
    for (const auto& language : languages) {
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QString::fromUtf8(language.language));
        // The texts follow once the main thread has handled the changed setting, so it is drained
        // before they are read.
        test::drainMainThread();
        EXPECT_EQ(model.channelConfirmation()->title(), QString::fromUtf8(language.title));
        EXPECT_EQ(model.channelConfirmation()->actionTitle(), QString::fromUtf8(language.action));
        EXPECT_NE(localized(QStringLiteral("Cancel")), u"Cancel"_qs);
    }
    // One signal for the metadata and at least one for each of the two languages make three; more
    // are allowed.
    EXPECT_GE(texts.count(), 3);
    // The setting lives in the standard defaults and not in the fixture, so English is put back;
    // the drain lets the change arrive while the model still exists.
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
    test::drainMainThread();
}

} // namespace
} // namespace qm
