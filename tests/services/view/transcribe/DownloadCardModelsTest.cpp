// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/ScriptedVideoWork.h"
#include "base/Clock.h"
#include "core/Localization.h"
#include "core/settings/SettingsKeys.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/process/ChildProcessRunner.h"
#include "services/media/DownloadError.h"
#include "services/media/LinkAcquisitionWays.h"
#include "services/media/MediaDownloader.h"
#include "services/media/helper/YtDlpProvisioner.h"
#include "services/transcription/TranscriptionService.h"
#include "services/view/transcribe/ActivityCenterEnvironment.h"
#include "services/view/transcribe/LinkDownloadCardModel.h"
#include "services/view/transcribe/VideoDownloadCardModel.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeFileManager.h"
#include "support/services/SleepingChild.h"
#include "support/services/TranscriptionDependencies.h"

#include <QSignalSpy>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

namespace qm {
namespace {

using namespace std::chrono_literals;
using Tone = QuillmarshStatusTone;

// Link downloads that only the helper's audio extraction can serve.
class HelperOnlyWays : public MediaDownloader::LinkAcquisitionWays {
public:
    // The direct fetch, the media check, the page text and the file name all give nothing, so a
    // link can only go on through extractAudio, which the derived classes supply.
    QString fetchDirect(const QUrl&, bool, std::optional<qint64>, std::stop_token,
                        const MediaDownloader::TransferProgress&) override
    {
        throw MediaDownloader::DownloadError(QStringLiteral("No plain downloads here."));
    }
    bool looksLikeMedia(const QUrl&, std::stop_token) override { return false; }
    QString fetchPageText(const QUrl&, std::stop_token) override
    {
        throw MediaDownloader::DownloadError(QStringLiteral("No pages here."));
    }
    std::optional<QString> streamFileName(const QUrl&, std::stop_token) override { return std::nullopt; }
};

// A link whose audio download is a `sleep` child that only a stop ends.
class HeldLinkDownload final : public HelperOnlyWays {
public:
    // Set on the thread that runs the download and read by the test's thread while it pumps
    // events, hence atomic.
    std::atomic<bool> childStarted{false};

    // There is no return statement, so this relies on the call leaving by an exception once the
    // token is stopped.
    MediaDownloader::DownloadResult extractAudio(const QUrl&, std::stop_token token,
                                                 const ChildProcessRunner::StartCallback& onStart,
                                                 const MediaDownloader::ProgressCallback&) override
    {
        test::runSleepingChildUntilStopped(token, onStart, &childStarted);
    }
};

// A link whose helper is installed first: the audio extraction hands on the
// installation's lines without their "helper:" tag, then the helper's own
// download lines, and the run ends before any transcription.
class InstallingLinkDownload final : public HelperOnlyWays {
public:
    MediaDownloader::DownloadResult extractAudio(const QUrl&, std::stop_token, const ChildProcessRunner::StartCallback&,
                                                 const MediaDownloader::ProgressCallback& progress) override
    {
        // The lines are built from the provisioner's own text, so the card is tested against the
        // wording that the installation really reports.
        const QString preparing = YtDlpProvisioner::preparingText();
        for (const QString& line : {preparing + QStringLiteral(" 0%"), preparing + QStringLiteral(" 37%"),
                                    preparing + QStringLiteral(" 100%"), QStringLiteral("URL import is ready"),
                                    QStringLiteral("[download] 100.0% of 1.00MiB")})
            progress(line);
        // Throwing after the last line ends the run as a failure, so the test sees the progress
        // texts without needing a transcription.
        throw MediaDownloader::DownloadError(QStringLiteral("The talk is gone."));
    }
};

// Two stores are in play: the interface language is read from the process-wide standard defaults,
// while the setting that reveals model names comes from the in-memory defaults handed over through
// the environment.
class DownloadCardModelsTest : public ::testing::Test {
protected:
    DownloadCardModelsTest()
    {
        // The expected texts are English, and the standard defaults are shared by the tests of
        // this process, so the language is set before each test.
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("en"));
        environment.defaults = &defaults;
    }

    // Declared before the environment because the environment keeps a pointer to it.
    InMemoryUserDefaults defaults;
    ActivityCenterEnvironment environment;
};

// The link card shows the service's note unless it names tools, engines or
// paths (while model names are hidden), and the fallback for an empty note.
TEST_F(DownloadCardModelsTest, TheLinkCardGuardsTheServicesNote)
{
    // The service is declared before the card, so it is destroyed after it and the card's pointers
    // to its status and jobs stay valid. The environment is filled in before the card is built
    // from it.
    TranscriptionService service{test::transcriptionDependencies()};
    environment.transcription = &service.status();
    environment.transcriptionJobs = &service.jobs();
    LinkDownloadCardModel card(environment);
    EXPECT_FALSE(card.shown());
    EXPECT_EQ(card.header(), QStringLiteral("DOWNLOADING LINK"));
    EXPECT_EQ(card.symbol(), QStringLiteral("arrow.down.circle.fill"));
    EXPECT_EQ(card.tone(), Tone::Information);
    EXPECT_TRUE(card.cancelShown());

    // Each pair is a note and the text the card must show for it. A plain percent passes
    // unchanged, while a tool's name, a file path or an empty note gives way to the fallback.
    const std::pair<QString, const char*> cases[] = {
        {QString(), "Downloading audio…"},
        {QStringLiteral("Downloading audio… 42%"), "Downloading audio… 42%"},
        {QStringLiteral("yt-dlp: fetching player response"), "Downloading audio…"},
        {QStringLiteral("Saving to /tmp/ostrel-1/a.m4a"), "Downloading audio…"},
    };
    for (const auto& [note, shown] : cases) {
        service.setProgressNote(note);
        // The note may become readable only after the event loop has run, so the card is checked
        // once the service itself reports it.
        ASSERT_TRUE(QM_PUMP_UNTIL(service.progressNote() == note));
        EXPECT_EQ(card.statusText(), QString::fromUtf8(shown)) << note.toStdString();
    }
    // The last note, the one with a path, is still in place. With names allowed the same note is
    // shown as it is, and no event needs to run between the setting and the check.
    SettingsKeys::showModelNames.write(defaults, true);
    EXPECT_EQ(card.statusText(), QStringLiteral("Saving to /tmp/ostrel-1/a.m4a"));
}

// Cancel ends the link download's child process through the service: the
// run stops, the note reads "Cancelling…" and the card goes once the service
// clears its downloading flag. A second press is harmless.
TEST_F(DownloadCardModelsTest, TheLinkCardsCancelEndsTheDownloadChild)
{
    SettingsKeys::onboardingDone.write(UserDefaults::standard(), true);
    // The test keeps its own reference to the ways it registers, so it can watch childStarted
    // while the service uses them.
    auto ways = std::make_shared<HeldLinkDownload>();
    MediaDownloader::setLinkAcquisitionWays(ways);
    TranscriptionService service{test::transcriptionDependencies()};
    environment.transcription = &service.status();
    environment.transcriptionJobs = &service.jobs();
    LinkDownloadCardModel card(environment);
    QStringList statuses;
    // "Cancelling…" lasts only until the run has ended, so each text is recorded as it changes;
    // reading the card afterwards could miss it.
    QObject::connect(&card, &DownloadStatusCardModel::changed, [&] { statuses << card.statusText(); });

    // transcribeLink blocks until the run is over, so it gets a thread of its own and this one
    // stays free to pump the events that the card's updates need.
    auto run = std::async(std::launch::async, [&] {
        return service.transcribeLink(QStringLiteral("https://www.youtube.com/watch?v=held"), false);
    });
    // Both conditions count: the card must be visible and the child must really be running, or the
    // cancel below would not show that a live process is ended.
    ASSERT_TRUE(QM_PUMP_UNTIL(card.shown() && ways->childStarted));

    card.cancel();
    card.cancel();
    // Waiting on the future directly would stop the event loop, so the loop is pumped until the
    // run has ended; get() below then returns at once.
    ASSERT_TRUE(QM_PUMP_UNTIL(test::hasEnded(run)))
        << "the download child was not terminated";
    EXPECT_FALSE(run.get());
    ASSERT_TRUE(QM_PUMP_UNTIL(!card.shown()));
    EXPECT_THAT(statuses, ::testing::Contains(QStringLiteral("Cancelling…")));

    card.cancel(); // nothing left to end
    // Anything the late cancel may have queued gets its turn before the card is checked again.
    test::drainMainThread();
    EXPECT_FALSE(card.shown());
    // The registration is global to the process; resetting it keeps this held download from
    // serving the links of later tests.
    MediaDownloader::setLinkAcquisitionWays(nullptr);
}

// While the helper is installed the card shows the one-time preparation with
// its own percent, not an audio download; the audio's percent follows from
// its first figure on.
TEST_F(DownloadCardModelsTest, TheLinkCardShowsTheHelperPreparationAsItself)
{
    SettingsKeys::onboardingDone.write(UserDefaults::standard(), true);
    MediaDownloader::setLinkAcquisitionWays(std::make_shared<InstallingLinkDownload>());
    TranscriptionService service{test::transcriptionDependencies()};
    environment.transcription = &service.status();
    environment.transcriptionJobs = &service.jobs();
    LinkDownloadCardModel card(environment);
    QStringList statuses;
    QObject::connect(&card, &DownloadStatusCardModel::changed, [&] {
        // Texts are kept only while the card is visible, and repeats in a row are dropped, so the
        // list holds each distinct step the user could see.
        if (card.shown() && (statuses.isEmpty() || statuses.last() != card.statusText()))
            statuses << card.statusText();
    });

    auto run = std::async(std::launch::async, [&] {
        return service.transcribeLink(QStringLiteral("https://www.youtube.com/watch?v=new"), false);
    });
    ASSERT_TRUE(QM_PUMP_UNTIL(test::hasEnded(run)));
    EXPECT_FALSE(run.get());
    // Updates queued for this thread may still be waiting when the run ends; they are delivered
    // before the list is judged.
    test::drainMainThread();
    // A superset check allows further texts, such as the fallback at the start, and does not check
    // the order. The last expected text comes from the helper's line "[download] 100.0% of
    // 1.00MiB".
    EXPECT_THAT(statuses, ::testing::IsSupersetOf({
                              YtDlpProvisioner::preparingText() + QStringLiteral(" 0%"),
                              YtDlpProvisioner::preparingText() + QStringLiteral(" 37%"),
                              YtDlpProvisioner::preparingText() + QStringLiteral(" 100%"),
                              QStringLiteral("URL import is ready"),
                              QStringLiteral("Downloading audio… 100%"),
                          }));
    // 37% is reported only by the preparation, while 100% occurs in both phases, so this is the
    // figure that would betray a preparation shown as an audio download.
    EXPECT_THAT(statuses, ::testing::Not(::testing::Contains(QStringLiteral("Downloading audio… 37%"))));
    MediaDownloader::setLinkAcquisitionWays(nullptr);
}

// The video card appears while the controller works; Cancel is offered only
// once the helper process exists, and asks that process to end.
TEST_F(DownloadCardModelsTest, TheVideoCardCancelsOnlyARunningHelper)
{
    // The files, the scripted work and the clock are declared before the controller that uses
    // them, and the controller before the card, so each outlives its user.
    FakeFileManager files;
    test::ScriptedVideoWork work;
    // The work must still be going when Cancel is pressed, so it is held.
    work.hold = true;
    ManualClock clock;
    VideoDownloadController controller(work.environment(&files, &clock));
    environment.videoDownload = &controller;
    VideoDownloadCardModel card(environment);
    EXPECT_FALSE(card.shown());
    EXPECT_FALSE(card.cancelShown());
    EXPECT_EQ(card.header(), QStringLiteral("VIDEO DOWNLOAD"));
    EXPECT_EQ(card.symbol(), QStringLiteral("film.fill"));

    controller.download(QUrl(QStringLiteral("https://example.com/clip")),
                        {-1, QStringLiteral("Best available"), MediaDownloader::VideoFormat::Kind::video, std::nullopt});
    // The card is visible as soon as download() returns, before any event has been processed,
    // while the helper process does not exist yet.
    EXPECT_TRUE(card.shown());
    EXPECT_FALSE(card.cancelShown()) << "no process yet";
    EXPECT_EQ(card.tone(), Tone::Information);
    // This early cancel must have no lasting effect: if it dropped the download, the wait below
    // for a cancellable helper would time out.
    card.cancel(); // nothing to stop yet

    ASSERT_TRUE(QM_PUMP_UNTIL(card.cancelShown()));
    EXPECT_EQ(card.statusText(), localized(QStringLiteral("Downloading the video… 50%")));
    card.cancel();
    ASSERT_TRUE(QM_PUMP_UNTIL(!card.shown())) << "the helper was not asked to stop";
    EXPECT_FALSE(card.cancelShown());
    // A download stopped by the user counts as ended, not as failed.
    EXPECT_FALSE(card.failed());
}

// A download that failed while still marked working turns the card's tone,
// and the colour of its status line, to danger.
TEST_F(DownloadCardModelsTest, AFailureWhileWorkingTurnsTheCardToDanger)
{
    // A card whose state is a plain field. Changing the field emits no signal, so the checks below
    // show that tone, failure and text are worked out from state() at each call.
    class ScriptedCard final : public DownloadStatusCardModel {
    public:
        explicit ScriptedCard(UserDefaults& defaults) : DownloadStatusCardModel(defaults, nullptr) {}
        QString symbol() const override { return QStringLiteral("film.fill"); }
        void cancel() override {}
        State now;

    protected:
        State state() const override { return now; }
        const char* headerKey() const override { return "VIDEO DOWNLOAD"; }
        const char* fallbackKey() const override { return "Downloading video…"; }
    };
    ScriptedCard card(defaults);
    // The note names a tool and model names are hidden in these defaults, so the status line falls
    // back to "Downloading video…" even though the card reports a failure.
    card.now = {true, true, QStringLiteral("ffmpeg exited with status 1"), false};
    EXPECT_EQ(card.tone(), Tone::Danger);
    EXPECT_TRUE(card.failed());
    EXPECT_EQ(card.statusText(), QStringLiteral("Downloading video…"));
    // Only the failure flag changes, which shows that the tone follows the flag and not the
    // wording of the note.
    card.now.failed = false;
    EXPECT_EQ(card.tone(), Tone::Information);
}

TEST_F(DownloadCardModelsTest, TextsFollowTheInterfaceLanguage)
{
    FakeFileManager files;
    test::ScriptedVideoWork work;
    ManualClock clock;
    VideoDownloadController controller(work.environment(&files, &clock));
    environment.videoDownload = &controller;
    VideoDownloadCardModel card(environment);
    // Nothing is downloading here, so the signals counted can only come from the change of
    // language.
    QSignalSpy changed(&card, &DownloadStatusCardModel::changed);
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("ru"));
    // At least one signal is enough: the card must tell its view to read the texts again, and how
    // often it does so is left open.
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(card.header(), QStringLiteral("ЗАГРУЗКА ВИДЕО"));
    // With no note from the controller, this is the fallback text in the new language.
    EXPECT_EQ(card.statusText(), QStringLiteral("Загрузка видео…"));
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("es"));
    EXPECT_EQ(localized(QStringLiteral("Cancel")), QStringLiteral("Cancelar"));
    // The language lives in the shared standard defaults, so English is put back for tests that
    // don't set it themselves.
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("en"));
}

} // namespace
} // namespace qm
