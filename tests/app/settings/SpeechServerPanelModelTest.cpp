// SPDX-License-Identifier: GPL-3.0-or-later
#include "HandedBack.h"
#include "SectionFixture.h"
#include "core/Localization.h"
#include "SpeechServerPanelModel.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "services/media/UserMessageError.h"
#include "support/EventLoop.h"
#include "support/FailureCauseCases.h"
#include "support/fakes/FakeAdaptiveSetupDependencies.h"
#include "support/fakes/FakeAdaptiveSetupReporting.h"

#include <QSignalSpy>

#include <condition_variable>
#include <mutex>
#include <optional>

namespace qm {
namespace {

using Report = test::FakeSpeechPackDownloader::DownloadProgress;
using Outcome = QwenSpeechRegionalProvisioningOutcome;

// The job slot a speech pack download occupies. Panels of both roles use this one slot, so a
// download started in one makes the other busy as well.
constexpr auto serverSlot = ModelsPaneJob::speechServer;
constexpr auto speech = AdaptiveModelRole::speechRecognition;
constexpr auto voiceRole = AdaptiveModelRole::textToSpeech;

// Kept as the English sentence, so the comparisons with it hold only while the interface language
// is English.
const QString unavailable = QStringLiteral("The local speech server is not available on Linux yet.");

// Tests build their panels from context(), so a panel reads the same settings, job slots and fake
// downloader that the test sets up and inspects. What a test puts into settings or speechPacks
// before building a panel is what the panel's first reading finds.
class SpeechServerPanelTest : public test::SectionFixture {
protected:
    // Waits for the panel's first reading of whether its pack is on disk.
    void settle(SpeechServerPanelModel& panel, bool downloaded)
    {
        // The answer comes from a worker and arrives through the main thread, so the wait has to
        // pump events. A failed ASSERT here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(QM_PUMP_UNTIL(panel.modelDownloaded() == downloaded));
    }
    void downloadAndWait(SpeechServerPanelModel& panel)
    {
        // download() marks the slot busy before it returns, so the wait below cannot end before
        // the work has begun. When the slot is free again the final note is in place, and callers
        // may read it at once.
        panel.download();
        ASSERT_TRUE(QM_PUMP_UNTIL(!jobs.isBusy(serverSlot)));
    }
};

// Only the exact lower-case words choose a large pack: "studio" for the voice role, "quality" for
// speech. Anything else, such as "Studio", an empty string or "anything", falls back to the
// compact pack.
TEST_F(SpeechServerPanelTest, TheModeSettingsPickThePack)
{
    struct Case {
        AdaptiveModelRole role;
        const char* asrMode;
        const char* ttsMode;
        const char* repository;
    };
    // Each role looks at its own mode alone: voice with "quality" and an empty voice mode stays
    // compact, and speech with "live" and "studio" stays compact too. A role that is neither voice
    // nor speech is treated as speech, as the last row shows.
    const Case cases[] = {
        {voiceRole, "live", "fast", "mlx-community/Qwen3-TTS-12Hz-0.6B-CustomVoice-4bit"},
        {voiceRole, "quality", "", "mlx-community/Qwen3-TTS-12Hz-0.6B-CustomVoice-4bit"},
        {voiceRole, "live", "Studio", "mlx-community/Qwen3-TTS-12Hz-0.6B-CustomVoice-4bit"},
        {voiceRole, "live", "studio", "mlx-community/Qwen3-TTS-12Hz-1.7B-CustomVoice-8bit"},
        {speech, "live", "studio", "mlx-community/Qwen3-ASR-0.6B-8bit"},
        {speech, "anything", "fast", "mlx-community/Qwen3-ASR-0.6B-8bit"},
        {speech, "quality", "fast", "mlx-community/Qwen3-ASR-1.7B-8bit"},
        {AdaptiveModelRole::languageModel, "quality", "studio", "mlx-community/Qwen3-ASR-1.7B-8bit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.asrMode) + "/" + c.ttsMode);
        EXPECT_EQ(SpeechServerPanelModel::packFor(c.role, QString::fromUtf8(c.asrMode), QString::fromUtf8(c.ttsMode))
                      .repository,
                  QString::fromUtf8(c.repository));
    }

    // The download asks for the pack of the role and its mode.
    settings.setQwenTTSModeRaw(QStringLiteral("studio"));
    // The mode is written before the panel exists, so its very first reading is already about the
    // large voice pack. Comparing the whole list also proves that one click asks the downloader
    // exactly once.
    SpeechServerPanelModel panel(voiceRole, context());
    downloadAndWait(panel);
    EXPECT_EQ(speechPacks.asked(), QStringList{QStringLiteral("mlx-community/Qwen3-TTS-12Hz-1.7B-CustomVoice-8bit")});
}

TEST_F(SpeechServerPanelTest, ProgressIsTheTruncatedShareOfTheReport)
{
    // The share is cut, not rounded: 2999 of 3000 is 99.97 percent and gives 99, so 100 appears
    // only when every byte is there. A total of 0 gives 0 instead of a division by zero. The rows
    // of five billion bytes need 64-bit arithmetic, as neither the sizes nor completed times 100
    // fit in 32 bits.
    const struct {
        qint64 completed;
        qint64 total;
        int percent;
    } cases[] = {{1500, 3000, 50}, {2999, 3000, 99}, {3000, 3000, 100}, {700, 0, 0}, {0, 5'000'000'000, 0},
                 {4'999'999'999, 5'000'000'000, 99}};
    for (const auto& c : cases)
        EXPECT_EQ(SpeechServerPanelModel::downloadPercent(c.completed, c.total), c.percent) << c.completed << "/" << c.total;
}

// With the pack off, switching it on is step 1, the model step 2 and the engine step 3. With the
// pack on, the first step disappears and the others move up to 1 and 2.
TEST_F(SpeechServerPanelTest, StepsNumberCloseUpWhenThePackIsOn)
{
    struct Case {
        const char* name;
        AdaptiveModelRole role;
        bool packOn;
        bool downloaded;
        bool showModelNames;
        int modelStep;
        // Only the beginning of the detail is compared. It is empty in the row whose pack is on,
        // where the step is hidden and its text is not checked.
        const char* switchOnDetailStart;
        const char* modelDetail;
        const char* closing;
    };
    const Case cases[] = {
        {"speech, pack off", speech, false, false, false, 2, "This option only runs",
         "Downloads from the verified snapshot — nothing else is installed.",
         "Until it is ready, transcription keeps using the automatic stand-in — the choice above stays."},
        {"speech with model names, downloaded", speech, false, true, true, 2, "This model only runs while the optional "
                                                                              "local speech pack is on. Transcription is "
                                                                              "using Whisper",
         "Downloaded and verified on this computer.",
         "Until it is ready, transcription keeps using Whisper — the choice above stays."},
        {"voice, pack on", voiceRole, true, false, false, 1, "",
         "Downloads from the verified snapshot — nothing else is installed.",
         "Until it is ready, read-aloud keeps using the previous voice — the choice above stays."},
        {"voice, pack off, downloaded", voiceRole, false, true, true, 2, "This model only runs while the optional local "
                                                                         "speech pack is on. Read aloud",
         "Downloaded and verified on this computer.",
         "Until it is ready, read-aloud keeps using the previous voice — the choice above stays."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.setQwenSpeechPackEnabled(c.packOn);
        settings.setShowModelNames(c.showModelNames);
        test::FakeSpeechPackDownloader packs;
        // The pack is chosen by packFor from the current mode settings, so the one put on disk is
        // the one the panel will look for.
        if (c.downloaded)
            packs.putOnDisk(SpeechServerPanelModel::packFor(c.role, settings.qwenASRModeRaw(), settings.qwenTTSModeRaw()));
        // This case's fake downloader goes with the iteration: a read the
        // panel started after the first (a setting it follows changed) ends
        // before it does, as this pool drains first.
        WorkPool reads;
        // Only this copy of the context points at the case's own downloader and pool; settings and
        // jobs are still the fixture's.
        ModelsPaneContext ctx = context();
        ctx.speechPacks = &packs;
        ctx.work = &reads;
        SpeechServerPanelModel panel(c.role, ctx);
        settle(panel, c.downloaded);

        const bool isVoice = c.role == voiceRole;
        EXPECT_EQ(panel.header(), isVoice ? QStringLiteral("FINISH LOCAL VOICE SETUP")
                                          : QStringLiteral("FINISH LOCAL SPEECH SETUP"));
        EXPECT_EQ(panel.showsSwitchOnStep(), !c.packOn);
        if (!c.packOn) {
            EXPECT_TRUE(panel.switchOnDetail().startsWith(QString::fromUtf8(c.switchOnDetailStart)))
                << panel.switchOnDetail().toStdString();
        }
        EXPECT_EQ(panel.modelStepNumber(), c.modelStep);
        EXPECT_EQ(panel.engineStepNumber(), c.modelStep + 1);
        EXPECT_EQ(panel.modelDetail(), QString::fromUtf8(c.modelDetail));
        EXPECT_EQ(panel.canDownload(), !c.downloaded);
        EXPECT_EQ(localized(QStringLiteral("The local speech server is not available on Linux yet.")), unavailable) << "no install step in this build";
        EXPECT_EQ(panel.closingText(), QString::fromUtf8(c.closing));
    }
}

// Progress reports reach the panel through the main thread's queue, so one can arrive after the
// download has ended. The panel must ignore it, or a finished download would appear to be stuck at
// 99 percent.
TEST_F(SpeechServerPanelTest, ALateProgressHopNeverReplacesTheFinalNote)
{
    // The held provisioning delivers its reports and then waits for release(), which gives the
    // test a steady moment to look at the busy state.
    speechPacks.holdProvision = true;
    speechPacks.reports = {Report{{}, {}, {}, 1500, 3000}, Report{{}, {}, {}, 2999, 3000}};
    SpeechServerPanelModel panel(speech, context());
    SpeechServerPanelModel otherRole(voiceRole, context());
    // Taken before the download, so that the check further down sees the rise the finished
    // download causes.
    const int ticks = jobs.refreshTick();

    panel.download();
    EXPECT_TRUE(panel.busy());
    EXPECT_TRUE(otherRole.busy()) << "both roles' panels share one action";
    EXPECT_FALSE(otherRole.canDownload());
    // The reports stand for 50 and 99 percent. Seeing 99 means the last one has been shown before
    // the download is allowed to finish.
    ASSERT_TRUE(QM_PUMP_UNTIL(panel.note() == QStringLiteral("Downloading verified regional model… 99%")));

    speechPacks.release();
    ASSERT_TRUE(QM_PUMP_UNTIL(!panel.busy()));
    EXPECT_EQ(panel.note(), QStringLiteral("Model downloaded and verified."));
    EXPECT_TRUE(panel.modelDownloaded());
    EXPECT_FALSE(panel.canDownload());
    EXPECT_GT(jobs.refreshTick(), ticks);

    speechPacks.sendLateReport(Report{{}, {}, {}, 2999, 3000});
    // Runs the late report's queued call. Without this the note would be compared before the
    // report had any chance to replace it.
    test::drainMainThread();
    EXPECT_EQ(panel.note(), QStringLiteral("Model downloaded and verified."));
}

// The user switches from the large pack, which is on disk but slow to
// verify, to the compact one, which is not: the slow answer ends last and
// must not mark the compact pack as downloaded.
TEST_F(SpeechServerPanelTest, AnOlderReadEndingLastLeavesTheChosenPacksAnswer)
{
    // The large pack's reads hold their workers (the pool has four) while the
    // compact pack's are answered.
    const auto& large = SpeechServerPanelModel::packFor(speech, QStringLiteral("quality"), {});
    speechPacks.putOnDisk(large);
    // Set before the panel is built, because the panel starts a read on construction and that read
    // has to stop at the gate too.
    speechPacks.slowReads.insert(large.repository);
    settings.setQwenASRModeRaw(QStringLiteral("quality"));
    SpeechServerPanelModel panel(speech, context());
    // No answer can be missed here: the reads started so far are for the large pack, and the gate
    // is holding them.
    const test::HandedBack handedBack(panel);
    panel.refresh();
    // The switch to the compact pack must come after a large read has really started, otherwise
    // there would be no older read left to end last.
    ASSERT_TRUE(speechPacks.slowReadGate.waitForHeld(1));
    settings.setQwenASRModeRaw(QStringLiteral("live"));
    panel.refresh();

    // The compact pack's reads have answered and handed their answers to the
    // panel while the large pack's are still held.
    const auto& compact = SpeechServerPanelModel::packFor(speech, QStringLiteral("live"), {});
    // Both counts are 0 at first and therefore equal, so the wait also asks for at least one
    // answered read.
    ASSERT_TRUE(QM_PUMP_UNTIL(speechPacks.answeredReads(compact) > 0
                              && handedBack.count() == speechPacks.answeredReads(compact)));
    test::drainMainThread();
    speechPacks.slowReadGate.open();
    // Every read, the large pack's too, has answered and handed its answer back.
    ASSERT_TRUE(QM_PUMP_UNTIL(speechPacks.answeredReads(large) > 0
                              && handedBack.count()
                                     == speechPacks.answeredReads(compact) + speechPacks.answeredReads(large)));
    test::drainMainThread();
    // The large pack is on disk, so its late answer says yes. The panel still says no because that
    // answer belongs to a pack no longer chosen.
    EXPECT_FALSE(panel.modelDownloaded());
}

TEST_F(SpeechServerPanelTest, EachOutcomeEndsWithItsNote)
{
    struct Case {
        const char* name;
        const char* failure;
        bool mirrorsReleased;
        bool showModelNames;
        const char* note;
    };
    // A non-empty failure makes the fake throw, and the installed outcome set beside it is never
    // reached. The two failure rows differ only in the model names setting: with names on, the
    // note quotes the error's own words, otherwise it gives general advice.
    const Case cases[] = {
        {"no released pack", "", false, false, "This build cannot download the pack yet."},
        {"failure, plain", "mirror returned 503", true, false,
         "Setup could not finish. Check your connection and free disk space, then try again."},
        {"failure, with model names", "mirror returned 503", true, true, "Model download failed: mirror returned 503"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.setShowModelNames(c.showModelNames);
        // The fake outlives the iteration, so failure and outcome are both written anew for every
        // row.
        speechPacks.failure = c.failure;
        speechPacks.outcome = c.mirrorsReleased ? Outcome::installed(QStringLiteral("/p")) : Outcome::mirrorsNotReleased();
        SpeechServerPanelModel panel(speech, context());
        downloadAndWait(panel);
        EXPECT_EQ(panel.note(), QString::fromUtf8(c.note));
        EXPECT_FALSE(panel.modelDownloaded());
        EXPECT_TRUE(panel.canDownload()) << "the download is offered again";
    }
}

// A failed download names its cause in the interface language: the one its
// error carries, whatever its words (here the downloader's own), or the one
// the words of an outside error name; a failure of no cause keeps the
// panel's own advice.
TEST_F(SpeechServerPanelTest, AFailedDownloadNamesItsCauseInEveryLanguage)
{
    // With model names shown the note would quote the error instead of naming its cause.
    settings.setShowModelNames(false);
    // Builds a new panel for each error, so no note is left over from the one before. It has to be
    // called inside the language scope, as the panel takes its sentences from the language in
    // force.
    const auto noteAfter = [&](std::exception_ptr thrown) {
        speechPacks.thrown = std::move(thrown);
        SpeechServerPanelModel panel(speech, context());
        downloadAndWait(panel);
        return panel.note();
    };
    for (const char* language : test::interfaceLanguages) {
        const test::InterfaceLanguageScope scope(language);
        // These words name no cause by themselves: the last check of the loop throws the same
        // words without a cause and gets the general advice. The sentence expected here can
        // therefore only come from the cause the error carries.
        for (const FailureCause cause : allFailureCauses()) {
            SCOPED_TRACE(std::string(language) + " · " + failureCauseRawValue(cause).toStdString());
            EXPECT_EQ(noteAfter(std::make_exception_ptr(UserMessageError(u"pack 0x2f: E_FETCH"_qs, cause))),
                      failureCauseText(cause));
        }
        for (const test::FailureCauseCase& row : test::failureCauseCases()) {
            // A plain runtime_error carries nothing but its text, so here the cause has to be
            // recognised from the words, in both written forms of each row.
            for (const QString& written : {row.written(false), row.written(true)}) {
                SCOPED_TRACE(std::string(language) + " · " + row.name);
                EXPECT_EQ(noteAfter(std::make_exception_ptr(std::runtime_error(written.toStdString()))),
                          row.sentence());
            }
        }
        EXPECT_EQ(noteAfter(std::make_exception_ptr(UserMessageError(u"pack 0x2f: E_FETCH"_qs))),
                  localized(u"Setup could not finish. Check your connection and free disk space, then try again."_qs))
            << language;
    }
}

// Three actions that finish at once: each leaves its note without a wait, and none keeps the job
// slot.
TEST_F(SpeechServerPanelTest, PanelActionsSaySwitchedOffOrThatTheServerIsMissing)
{
    SpeechServerPanelModel panel(speech, context());
    panel.checkAgain();
    EXPECT_EQ(panel.note(), QStringLiteral("Studio voice is switched off — switch it on in the step above."));

    // Switching the pack on changes the setting and removes the step, then goes on to the server,
    // which is why the note is about the server.
    panel.enableSpeechPack();
    EXPECT_TRUE(settings.qwenSpeechPackEnabled());
    EXPECT_FALSE(panel.showsSwitchOnStep());
    EXPECT_EQ(panel.note(), unavailable);

    // Read after the pack was switched on, so that a refresh caused by that step is not counted
    // for the automatic choice.
    const int ticks = jobs.refreshTick();
    settings.setAdaptiveASRManualOverride(true);
    panel.useAutomaticChoice();
    EXPECT_FALSE(settings.adaptiveASRManualOverride()) << "the role follows the plan again";
    EXPECT_EQ(panel.note(), QStringLiteral("Switched back to the automatic choice."));
    EXPECT_GT(jobs.refreshTick(), ticks);
    EXPECT_FALSE(panel.busy());
}

TEST_F(SpeechServerPanelTest, AScanDisablesTheDownloadButNotTheCheck)
{
    auto dependencies = std::make_shared<test::FakeAdaptiveSetupDependencies>();
    std::mutex mutex;
    std::condition_variable_any scanEnds;
    dependencies->verifiedScan = [&](std::stop_token token) {
        std::unique_lock lock(mutex);
        // The predicate is always false, so only a stop request ends this wait and the scan lasts
        // exactly as long as the test wants. Waiting with a stop token needs
        // condition_variable_any.
        scanEnds.wait(lock, token, [] { return false; });
        return VerifiedScanResult{};
    };
    // Declared after the mutex and the condition its scan waits on, so it is destroyed before
    // them.
    AdaptiveSetupController adaptive(settings, dependencies, std::make_shared<test::FakeAdaptiveSetupReporting>(), {});
    ModelsPaneContext ctx = context();
    ctx.adaptive = &adaptive;
    SpeechServerPanelModel panel(speech, ctx);
    ASSERT_TRUE(panel.canDownload());

    // Connected before the scan starts, as the phase changes inside rescan() and the signal would
    // otherwise be missed.
    QSignalSpy changed(&panel, &SpeechServerPanelModel::changed);
    std::stop_source stopScan;
    // Empty until the callback runs, which tells "not finished yet" apart from "finished with
    // false".
    std::optional<bool> applied;
    ASSERT_TRUE(adaptive.rescan([&](bool done) { applied = done; }, stopScan.get_token()));
    ASSERT_EQ(adaptive.phase(), AdaptiveSetupController::Phase::scanning);
    EXPECT_GT(changed.count(), 0);
    EXPECT_FALSE(panel.canDownload());
    // Called directly, past the disabled button: download() itself must refuse during a scan, and
    // the downloader is never asked.
    panel.download();
    EXPECT_TRUE(speechPacks.asked().isEmpty());
    panel.checkAgain();
    EXPECT_EQ(panel.note(), QStringLiteral("Studio voice is switched off — switch it on in the step above."));

    // The stopped scan still calls back, and by then the download is offered again.
    stopScan.request_stop();
    ASSERT_TRUE(QM_PUMP_UNTIL(applied.has_value()));
    EXPECT_TRUE(panel.canDownload());
}

} // namespace
} // namespace qm
