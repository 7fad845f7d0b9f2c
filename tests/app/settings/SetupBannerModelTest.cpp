// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModelsPaneJobs.h"
#include "PaneFixture.h"
#include "SetupBannerModel.h"
#include "core/LocalizedDataSize.h"
#include "models/adaptive/SetupError.h"
#include "models/adaptive/TelemetryCodedError.h"
#include "support/EventLoop.h"
#include "support/FailureCauseCases.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qm {
namespace {

using namespace test;
using ID = AdaptiveModelID;
using Form = SetupBannerModel::Form;
using Phase = AdaptiveSetupController::Phase;
using Tone = QuillmarshStatusTone;
// 64 bits wide on purpose: 2560 * mib is 2,684,354,560, more than a 32-bit int can hold.
constexpr qint64 mib = qint64(1) << 20;

// A plan with one model in each of the three roles. The tests start from it and then change or
// remove a role to reach their case.
AdaptiveSetupPlan fullPlan(const MacHardwareSnapshot& hardware = largeComputer())
{
    return handPlan(hardware, ID::whisperSmall216MB, ID::gemma4E2B4Bit, ID::supertonic3);
}

// Has to list the same three models as fullPlan(). If one were missing, the cases with everything
// installed would still have a download left.
const AdaptiveModelIDs everyPlannedModel{ID::whisperSmall216MB, ID::gemma4E2B4Bit, ID::supertonic3};

// Two settings of the same line: with model names off it sums up the sizes or the state, with
// names on it lists each model with its own state.
TEST(SetupBannerModel, PackageDetailSaysWhatIsLeftOrNamesEveryModel)
{
    AdaptiveSetupPlan sized = fullPlan();
    // 900 + 2560 = 3460 MiB, or 3,628,072,960 bytes, which reads as 3.6 GB because the text counts
    // a gigabyte as 1,000,000,000 bytes. The voice is removed so that its size does not join the
    // sum.
    sized.whisperModel.model.downloadBytes = 900 * mib;
    sized.languageModel.model.downloadBytes = 2560 * mib;
    sized.textToSpeechModel.reset();

    AdaptiveSetupPlan standIn = fullPlan();
    standIn.fallbackTextToSpeechModel = standIn.textToSpeechModel;
    standIn.textToSpeechModel.reset();
    const AdaptiveModelSpec& whisper = AdaptiveModelSpec::spec(ID::whisperSmall216MB);
    const AdaptiveModelSpec& gemma = AdaptiveModelSpec::spec(ID::gemma4E2B4Bit);
    const AdaptiveModelSpec& voice = AdaptiveModelSpec::spec(ID::supertonic3);

    AdaptiveSetupPlan nothingAdmitted = fullPlan();
    // Loops over pointers because a braced list of the decisions themselves would hold copies, and
    // the failures would never reach the plan. With both models refused and the voice removed, no
    // part of the package is left.
    for (AdaptiveModelDecision* decision : {&nothingAdmitted.whisperModel, &nothingAdmitted.languageModel})
        decision->admission.failures.push_back(AdaptiveAdmissionFailure::engineUnavailable(u"no"_qs));
    nothingAdmitted.textToSpeechModel.reset();

    const struct {
        const char* name;
        AdaptiveSetupPlan plan;
        AdaptiveModelIDs installed;
        bool names;
        QString detail;
    } cases[] = {
        {"sizes add up", sized, {}, false, u"Recommended package · 3.6 GB left to download"_qs},
        {"all installed", fullPlan(), everyPlannedModel, false, u"Local engines are installed and ready."_qs},
        {"all installed, named", fullPlan(), everyPlannedModel, true,
         u"Recommended package: "_qs + whisper.displayName + u" · Installed · "_qs + gemma.displayName
             + u" · Installed · "_qs + voice.displayName + u" · Installed"_qs},
        {"the stand-in voice", standIn, {ID::whisperSmall216MB, ID::gemma4E2B4Bit}, true,
         u"Recommended package: "_qs + whisper.displayName + u" · Installed · "_qs + gemma.displayName
             + u" · Installed · "_qs + voice.displayName + u" · "_qs + localizedDataSize(voice.downloadBytes)
             + u" (stand-in voice)"_qs},
        {"nothing admitted, named", nothingAdmitted, {}, true, u"Recommended package: "_qs},
        // Nothing to download because nothing fits is not "installed and ready".
        {"nothing admitted", nothingAdmitted, {}, false,
         u"No part of the recommended package can run on this computer."_qs},
    };
    for (const auto& c : cases) {
        // A fresh fixture for each case, so neither the names setting nor a scan carries over to
        // the next.
        PaneFixture f;
        f.setup.settings->setShowModelNames(c.names);
        f.setup.scan(scanResult(c.plan, largeComputer(), c.installed));
        SetupBannerModel banner(f.context());
        EXPECT_EQ(banner.form(), Form::Package) << c.name;
        EXPECT_EQ(banner.packageDetail(), c.detail) << c.name;
    }
}

// The tier's name comes from the plan, not from the memory: the same 36 GB reads as Efficient or
// Maximum depending on plan.tier. The two highest tiers share one name.
TEST(SetupBannerModel, TitleNamesTheProcessorWholeGigabytesAndTheTier)
{
    MacHardwareSnapshot hardware = largeComputer();
    // 36.5 GiB, so the expected 36 shows that the half is cut off; rounding up would give 37.
    hardware.physicalMemoryBytes = quint64(36 * gib + gib / 2);
    const struct {
        AdaptiveHardwareTier tier;
        const char* title;
    } cases[] = {
        {AdaptiveHardwareTier::edge8, "Test chip · 36 GB · Efficient"},
        {AdaptiveHardwareTier::balanced16, "Test chip · 36 GB · Balanced"},
        {AdaptiveHardwareTier::performance24, "Test chip · 36 GB · Powerful"},
        {AdaptiveHardwareTier::pro32, "Test chip · 36 GB · Maximum"},
        {AdaptiveHardwareTier::max64, "Test chip · 36 GB · Maximum"},
    };
    for (const auto& c : cases) {
        PaneFixture f;
        AdaptiveSetupPlan plan = fullPlan(hardware);
        // Set after the plan is built, so it replaces whatever tier the plan came with.
        plan.tier = c.tier;
        f.setup.scan(scanResult(plan, hardware));
        SetupBannerModel banner(f.context());
        EXPECT_EQ(banner.packageTitle().toStdString(), c.title);
    }
}

// The first and third cases both have nothing installed; they differ in the interrupted download
// alone, so that flag must be what turns the title into continuing.
TEST(SetupBannerModel, MainButtonTitleFollowsWhatTheInstallStillDoes)
{
    const struct {
        const char* name;
        bool interruptedSpeechDownload;
        AdaptiveModelIDs installed;
        const char* title;
    } cases[] = {
        {"downloads left", false, {}, "Install recommended package"},
        {"nothing to download", false, everyPlannedModel, "Use installed package"},
        {"an interrupted download", true, {}, "Continue the install"},
    };
    for (const auto& c : cases) {
        AdaptiveSetupController::Options options;
        // Answers yes for whichever model it is asked about. The options are handed over when the
        // fixture is built, so the callback has to be in place before that.
        if (c.interruptedSpeechDownload)
            options.isSpeechDownloadIncomplete = [](const QString&) { return true; };
        PaneFixture f(std::move(options));
        f.setup.scan(scanResult(fullPlan(), largeComputer(), c.installed));
        SetupBannerModel banner(f.context());
        EXPECT_TRUE(banner.showsMainButton()) << c.name;
        EXPECT_TRUE(banner.canRescan()) << c.name;
        EXPECT_FALSE(banner.showsCancel()) << c.name;
        EXPECT_EQ(banner.mainButtonTitle().toStdString(), c.title) << c.name;
    }
}

TEST(SetupBannerModel, BeforeAPlanItShowsCheckingOrTheFailureCard)
{
    PaneFixture f;
    // No scan has run yet, so there is no plan to take a title from; the banner says it is
    // checking and leaves the strip out.
    SetupBannerModel banner(f.context());
    EXPECT_EQ(banner.form(), Form::Checking);
    EXPECT_TRUE(banner.packageTitle().isEmpty());
    EXPECT_FALSE(banner.showsStrip());

    // Replaces the scan the controller will call, so it must be set before rescan(). The rescan
    // finishes through the event loop, hence the wait for the failed phase.
    f.setup.dependencies->verifiedScan = [](std::stop_token) -> VerifiedScanResult {
        throw SetupError(u"The hardware could not be read."_qs, u"scan.failed"_qs);
    };
    ASSERT_TRUE(f.setup.controller->rescan());
    ASSERT_TRUE(QM_PUMP_UNTIL(f.setup.controller->phase() == Phase::failed));
    EXPECT_EQ(banner.form(), Form::Failure);
    EXPECT_TRUE(banner.canRescan());
    // The error's own words, about the hardware, do not appear: with no known cause in them the
    // card falls back to its general sentence.
    EXPECT_EQ(banner.failureText(),
              u"Setup could not finish. Check your connection and free disk space, then try again."_qs);
}

// Models & Quality's setup card names the cause of a failed setup where it
// is known, in every interface language.
TEST(SetupBannerModel, AFailureOfAKnownCauseReadsAsThatCause)
{
    for (const char* language : interfaceLanguages) {
        // Covers the whole inner loop, so the written message, the banner's text and the expected
        // sentence are all made in the same language.
        const InterfaceLanguageScope scope(language);
        for (const FailureCauseCase& cause : failureCauseCases()) {
            SCOPED_TRACE(std::string(language) + " · " + cause.name);
            PaneFixture f;
            SetupBannerModel banner(f.context());
            // Captured by value below, because the scan keeps its own copy of the words and runs
            // them later, from inside the rescan.
            const QString message = cause.written(true);
            // The words of a part that tells its failure only in words.
            f.setup.dependencies->verifiedScan = [message](std::stop_token) -> VerifiedScanResult {
                throw std::runtime_error(message.toStdString());
            };
            ASSERT_TRUE(f.setup.controller->rescan());
            ASSERT_TRUE(QM_PUMP_UNTIL(f.setup.controller->phase() == Phase::failed));
            // A runtime_error carries nothing but its text, so the banner has to find the cause in
            // the words and answer with the sentence for that cause.
            EXPECT_EQ(banner.failureText(), cause.sentence());
        }
    }
}

// Cancelling is not a failure: the controller goes back to ready with its plan kept, but unlike
// after a plain scan the banner then asks for attention.
TEST(SetupBannerModel, AnInstallShowsProgressAndCancelOnlyAndAPauseAsksForAttention)
{
    PaneFixture f;
    // Blocks until the install is cancelled, which holds the controller in the installing phase
    // while the checks below run. Work that returned at once could finish the install before them.
    f.setup.dependencies->speechWork = [](const auto&, std::stop_token token) {
        FakeAdaptiveSetupDependencies::waitForCancellation(token);
    };
    f.setup.scan(scanResult(fullPlan(), largeComputer()));
    // The test's own job slots take the place of the context's, so that it can watch the refresh
    // counter, which goes from 0 to 1 when the install ends.
    ModelsPaneJobs jobs;
    ModelsPaneContext context = f.context();
    context.jobs = &jobs;
    SetupBannerModel banner(context);

    banner.install();
    ASSERT_TRUE(QM_PUMP_UNTIL(f.setup.controller->phase() == Phase::installing));
    EXPECT_TRUE(banner.showsCancel());
    EXPECT_FALSE(banner.showsMainButton());
    EXPECT_FALSE(banner.canRescan());
    EXPECT_TRUE(banner.showsProgress());
    EXPECT_TRUE(banner.showsStrip());
    // The speech work is still blocked, so no part of the package is done yet.
    EXPECT_EQ(banner.percentText(), u"0 %"_qs);
    EXPECT_EQ(banner.statusText(),
              u"Quillmarsh is preparing the local capabilities selected for this computer."_qs);
    EXPECT_EQ(banner.statusTone(), Tone::Information);

    banner.cancelInstall();
    ASSERT_TRUE(QM_PUMP_UNTIL(jobs.refreshTick() == 1)) << "a cancelled install refreshes the pane too";
    EXPECT_EQ(f.setup.controller->phase(), Phase::ready);
    EXPECT_FALSE(banner.showsProgress());
    // Together with the ready phase this marks a paused install: the main button is back for
    // another try, and the tone is a warning rather than a failure.
    EXPECT_TRUE(banner.needsAttention());
    EXPECT_EQ(banner.statusTone(), Tone::Warning);
    EXPECT_TRUE(banner.showsMainButton());
}

// The banner in its installed state, as the pane shows it after the first run.
TEST(SetupBannerModel, AFinishedInstallIsScannedAgainAndShowsItsOutcome)
{
    PaneFixture f;
    const AdaptiveSetupPlan plan = fullPlan();
    f.setup.scan(scanResult(plan, largeComputer()));
    // What the scan after the install finds: the whole package on disk.
    int scans = 0;
    // Set after the first scan, so the counter starts with the install. It returns the same plan
    // with the three models installed, while the first scan found none of them.
    f.setup.dependencies->verifiedScan = [&scans, plan](std::stop_token) {
        ++scans;
        return scanResult(plan, largeComputer(), everyPlannedModel);
    };
    ModelsPaneJobs jobs;
    ModelsPaneContext context = f.context();
    context.jobs = &jobs;
    SetupBannerModel banner(context);

    banner.install();
    // The refresh comes after the closing scan, so waiting for it also makes the counter and the
    // phase final.
    ASSERT_TRUE(QM_PUMP_UNTIL(jobs.refreshTick() == 1));
    // Exactly one: the install scans again by itself, and does it once.
    EXPECT_EQ(scans, 1);
    EXPECT_EQ(f.setup.controller->phase(), Phase::installed);
    EXPECT_EQ(banner.form(), Form::Package);
    EXPECT_FALSE(banner.showsMainButton());
    EXPECT_FALSE(banner.showsCancel());
    EXPECT_TRUE(banner.canRescan());
    // The scan after the install leaves no note, so no strip either.
    EXPECT_FALSE(banner.showsStrip());
    EXPECT_FALSE(banner.showsProgress());
    EXPECT_EQ(banner.statusTone(), Tone::Success);
    EXPECT_EQ(banner.packageDetail(), u"Local engines are installed and ready."_qs);
}

// The same failure is told in two ways: with model names off the banner shows its general
// sentence, with names on the error's own words. Tone and buttons do not change.
TEST(SetupBannerModel, AFailedInstallShowsTheFixedSentenceUnlessNamesAreShown)
{
    for (const bool names : {false, true}) {
        PaneFixture f;
        f.setup.settings->setShowModelNames(names);
        // It is the speech part that fails here, and that fails the whole install. A voice that
        // cannot be installed does not, as the next tests show.
        f.setup.dependencies->speechWork = [](const auto&, std::stop_token) {
            throw SetupError(u"The speech model could not be prepared."_qs, u"speech.notReady"_qs);
        };
        f.setup.scan(scanResult(fullPlan(), largeComputer()));
        f.setup.install();
        // Built after the install has ended, so the banner must read the failure from the
        // controller's state and not from a signal it missed.
        SetupBannerModel banner(f.context());
        ASSERT_TRUE(banner.failed());
        EXPECT_TRUE(banner.showsStrip());
        EXPECT_TRUE(banner.canRescan());
        EXPECT_EQ(banner.statusTone(), Tone::Danger);
        EXPECT_EQ(banner.statusText(),
                  names ? u"The speech model could not be prepared."_qs
                        : u"Setup could not finish. Check your connection and free disk space, then try again."_qs);
    }
}

// The voice can fail without failing the install: the phase is installed, as after a full success.
// The banner therefore has to look beyond the phase to give the warning.
TEST(SetupBannerModel, AnInstallThatEndedUnusuallyNeedsAttention)
{
    PaneFixture f;
    f.setup.dependencies->voiceWork = [](const auto&, std::stop_token) {
        throw std::runtime_error("The voice files are damaged.");
    };
    f.setup.scan(scanResult(fullPlan(), largeComputer()));
    f.setup.install();
    SetupBannerModel banner(f.context());
    ASSERT_EQ(f.setup.controller->phase(), Phase::installed);
    EXPECT_TRUE(banner.needsAttention());
    EXPECT_EQ(banner.statusTone(), Tone::Warning);
}

// What the strip says after an install is what the install did: a voice
// skipped for its licence or its failure is named, parts left out are not
// "installed and ready", and attention is asked with the action the pane has.
TEST(SetupBannerModel, AFinishedInstallSaysOnlyWhatIsTrue)
{
    // A failure that carries a code beside its words. The plain runtime_error of the second case
    // has no code and gets the other sentence, so a licence not accepted is told apart from a
    // damaged voice.
    struct TermsRequired : std::runtime_error, TelemetryCodedError {
        TermsRequired() : std::runtime_error("Accept the licence first.") {}
        QString telemetryCode() const override { return QStringLiteral("terms.required"); }
    };
    const struct {
        const char* name;
        std::function<void(PaneFixture&)> arrange;
        QString text;
        Tone tone;
    } cases[] = {
        {"the voice's licence not accepted",
         [](PaneFixture& f) { f.setup.dependencies->voiceWork = [](const auto&, std::stop_token) { throw TermsRequired(); }; },
         u"Read-aloud voice skipped: its licence was not accepted. The system voice reads aloud until you accept it "
         u"in Models & Quality."_qs,
         Tone::Warning},
        {"the voice failed",
         [](PaneFixture& f) {
             f.setup.dependencies->voiceWork = [](const auto&, std::stop_token) {
                 throw std::runtime_error("The voice files are damaged.");
             };
         },
         u"Read-aloud voice skipped: it could not be installed. The system voice reads aloud; try again in Models & "
         u"Quality."_qs,
         Tone::Warning},
        {"the assistant and the voice left out",
         [](PaneFixture& f) {
             // Parts declined by choice are no fault, so the tone is information and not a
             // warning, and the text points to the sections where they can still be downloaded.
             f.setup.controller->setRoleDeclined(AdaptiveModelRole::languageModel, true);
             f.setup.controller->setRoleDeclined(AdaptiveModelRole::textToSpeech, true);
         },
         u"The parts left out of the package are not installed. Each can be downloaded in its own section below."_qs,
         Tone::Information},
        {"everything installed", [](PaneFixture&) {}, u"Local engines are installed and ready."_qs, Tone::Success},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PaneFixture f;
        f.setup.scan(scanResult(fullPlan(), largeComputer()));
        // Arranged between the scan and the install, so the declined roles apply to a plan that
        // exists and the voice work is in place before the install asks for it.
        c.arrange(f);
        f.setup.install();
        // All four cases end in this one phase, so the differences in text and tone cannot come
        // from the phase.
        ASSERT_EQ(f.setup.controller->phase(), Phase::installed);
        SetupBannerModel banner(f.context());
        EXPECT_EQ(banner.statusText(), c.text);
        EXPECT_EQ(banner.statusTone(), c.tone);
    }
}

// Compares the notice with the controller's and also checks when it is empty: equality alone would
// pass if both were always empty. The notice appears when there is no engine for the language
// model.
TEST(SetupBannerModel, TheNoticeIsTheControllersOwn)
{
    for (const bool hasLanguageModel : {false, true}) {
        AdaptiveSetupController::Options options;
        options.hasLanguageModelEngine = hasLanguageModel;
        PaneFixture f(std::move(options));
        f.setup.scan(scanResult(fullPlan(), largeComputer()));
        SetupBannerModel banner(f.context());
        EXPECT_EQ(banner.notice(), f.setup.controller->unsupportedNotice());
        EXPECT_EQ(banner.notice().isEmpty(), hasLanguageModel);
    }
}

} // namespace
} // namespace qm
