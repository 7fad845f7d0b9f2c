// SPDX-License-Identifier: GPL-3.0-or-later
#include "OnboardingSetup.h"
#include "PackageStepModel.h"

#include "core/LocalizedDataSize.h"
#include "core/settings/SettingsKeys.h"
#include "models/adaptive/AdaptiveModelAdmission.h"
#include "platform/UserDefaults.h"
#include "speech/voice/SupertonicTermsNotAccepted.h"
#include "support/EventLoop.h"
#include "support/FailureCauseCases.h"
#include "support/fakes/FakeHelpWindowControl.h"
#include "support/Gate.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace qm::test;
using ID = AdaptiveModelID;
using Phase = AdaptiveSetupController::Phase;

// Speech and the language model, both to download.
AdaptiveSetupPlan downloadPlan()
{
    return handPlan(largeComputer(), ID::whisperSmall216MB, ID::gemma4E2B4Bit, std::nullopt);
}

MacHardwareSnapshot withFreeDisk(qint64 bytes)
{
    MacHardwareSnapshot hardware = largeComputer();
    hardware.freeDiskBytes = bytes;
    return hardware;
}

// What the package needs on disk with everything kept, and without the assistant.
struct DiskNeeds {
    qint64 everything = 0;
    qint64 withoutAssistant = 0;
};

DiskNeeds diskNeeds()
{
    OnboardingSetup s;
    s.setup.scan(scanResult(downloadPlan(), largeComputer()));
    DiskNeeds needs;
    needs.everything = s.controller().selectedDiskAdmission()->requiredFreeDiskBytes;
    s.controller().setRoleDeclined(AdaptiveModelRole::languageModel, true);
    needs.withoutAssistant = s.controller().selectedDiskAdmission()->requiredFreeDiskBytes;
    return needs;
}

TEST(PackageStepModel, MainButtonLabelFollowsPartialDownloadThenWhatIsLeftToFetch)
{
    struct Case {
        const char* name;
        bool partial;
        bool linux; // the Linux plan: nothing to download
        const char* label;
    };
    const Case cases[] = {
        {"download", false, false, "Install recommended package"},
        {"nothing to fetch", false, true, "Use installed package"},
        {"partial download", true, false, "Continue the install"},
        {"partial with nothing else to fetch", true, true, "Continue the install"},
    };
    for (const Case& c : cases) {
        AdaptiveSetupController::Options options;
        if (c.partial)
            options.isSpeechDownloadIncomplete = [](const QString&) { return true; };
        OnboardingSetup s(std::move(options));
        const MacHardwareSnapshot hardware = largeComputer();
        if (c.linux)
            s.setup.scan(scanResult(linuxPlan(hardware), hardware, {ID::systemSpeech}));
        else
            s.setup.scan(scanResult(downloadPlan(), hardware));
        PackageStepModel step(s.context());
        EXPECT_EQ(step.mainTitle(), QString::fromUtf8(c.label)) << c.name;
        EXPECT_EQ(!step.partialDownloadNotice().isEmpty(), c.partial) << c.name;
    }
}

TEST(PackageStepModel, NothingToDownloadSaysSoOnTheCardAndInTheFootnote)
{
    OnboardingSetup s;
    const MacHardwareSnapshot hardware = largeComputer();
    s.setup.scan(scanResult(linuxPlan(hardware), hardware, {ID::systemSpeech}));
    PackageStepModel step(s.context());
    EXPECT_EQ(step.downloadText(),
              u"Everything selected is already verified on this computer. Nothing will be downloaded."_qs);
    EXPECT_TRUE(step.footnote().contains(u"Press Use installed package"_qs));
    EXPECT_EQ(step.cancelTitle(), u"Cancel setup"_qs);
    EXPECT_FALSE(step.showsPercentage());
    EXPECT_EQ(step.progressAccessibleValue(), u"No network download"_qs);
    EXPECT_TRUE(step.mainEnabled());
}

// An installed package downloads nothing but still needs the headroom free
// for its working files.
TEST(PackageStepModel, AnInstalledPackageStillNeedsTheHeadroomFree)
{
    struct Case {
        qint64 free;
        bool isShort;
    };
    for (const Case c : {Case{diskHeadroomBytes, false}, Case{diskHeadroomBytes - 1, true}}) {
        OnboardingSetup s;
        const MacHardwareSnapshot hardware = withFreeDisk(c.free);
        s.setup.scan(scanResult(linuxPlan(hardware), hardware, {ID::systemSpeech}));
        PackageStepModel step(s.context());
        EXPECT_EQ(step.isShort(), c.isShort) << c.free;
        EXPECT_EQ(step.mainEnabled(), !c.isShort) << c.free;
        EXPECT_EQ(step.shortageText().isEmpty(), !c.isShort) << c.free;
    }
}

TEST(PackageStepModel, ExactlyTheRequiredFreeSpaceFitsAndOneByteLessIsShort)
{
    const DiskNeeds needs = diskNeeds();
    struct Case {
        qint64 free;
        bool isShort;
    };
    for (const Case c : {Case{needs.everything, false}, Case{needs.everything - 1, true}}) {
        OnboardingSetup s;
        s.setup.scan(scanResult(downloadPlan(), withFreeDisk(c.free)));
        PackageStepModel step(s.context());
        EXPECT_EQ(step.isShort(), c.isShort) << c.free;
        EXPECT_EQ(step.mainEnabled(), !c.isShort) << c.free;
        EXPECT_EQ(step.shortageText().isEmpty(), !c.isShort) << c.free;
        if (c.isShort)
            EXPECT_TRUE(step.shortageText().contains(localizedDataSize(1))) << step.shortageText().toStdString();
    }
}

// The card and the main button judge the same figure: leaving a part out that
// made the package too big enables Install at once.
TEST(PackageStepModel, LeavingTheAssistantOutLowersTheTotalAndEnablesInstall)
{
    const DiskNeeds needs = diskNeeds();
    ASSERT_LT(needs.withoutAssistant, needs.everything);
    OnboardingSetup s;
    s.setup.scan(scanResult(downloadPlan(), withFreeDisk(needs.withoutAssistant)));
    PackageStepModel step(s.context());
    ASSERT_TRUE(step.isShort());
    ASSERT_FALSE(step.mainEnabled());
    const QString before = step.downloadText();

    const int assistantRow = 1;
    ASSERT_TRUE(step.contents()->rows().at(assistantRow).hasSwitch);
    step.contents()->setIncluded(assistantRow, false);

    EXPECT_FALSE(step.isShort());
    EXPECT_TRUE(step.mainEnabled());
    EXPECT_NE(step.downloadText(), before);
    EXPECT_TRUE(step.downloadText().contains(localizedDataSize(s.controller().selectedDownloadTotal())));
    EXPECT_EQ(s.controller().selectedDownloadTotal(), AdaptiveModelSpec::spec(ID::whisperSmall216MB).downloadBytes);
}

qint64 biggerSize(ID id)
{
    const AdaptiveModelSpec& model = AdaptiveModelSpec::spec(id);
    return std::max(model.downloadBytes, model.installedBytes);
}

// The free space is shown once, in its tile: the download card gives what
// the download needs with the headroom that makes it more than its size, and
// a part the disk cannot hold gives what it needs.
TEST(PackageStepModel, TheFreeSpaceStandsOnceInItsTile)
{
    const qint64 free = 11'200'000'000;
    OnboardingSetup s;
    const MacHardwareSnapshot hardware = withFreeDisk(free);
    s.setup.scan(scanResult(handPlan(hardware, ID::whisperSmall216MB, ID::gemma4_12B4Bit, std::nullopt), hardware));
    PackageStepModel step(s.context());
    const QString freeText = localizedDataSize(free);
    ASSERT_EQ(step.tileValues().at(2), freeText);
    const qint64 required = s.controller().selectedDiskAdmission()->requiredFreeDiskBytes;
    ASSERT_FALSE(step.isShort());
    EXPECT_EQ(step.downloadText(),
              u"Total download %1 · needs %2 free: the download and %3 kept free for working files"_qs.arg(
                  localizedDataSize(s.controller().selectedDownloadTotal()), localizedDataSize(required),
                  localizedDataSize(diskHeadroomBytes)));
    const PackageContentsRow assistant = step.contents()->rows().at(1);
    ASSERT_EQ(assistant.statusKind, u"problem"_qs);
    EXPECT_EQ(assistant.problem, u"Needs %1 of free disk space, more than this computer has"_qs.arg(localizedDataSize(
                                     biggerSize(ID::gemma4_12B4Bit) + diskHeadroomBytes)));
    QStringList shown{step.downloadText(), step.shortageText(), step.footnote(), step.statusText()};
    for (const PackageContentsRow& row : step.contents()->rows())
        shown << row.problem << row.statusText << row.description;
    for (const QString& text : shown)
        EXPECT_FALSE(text.contains(freeText) || text.contains(u"10 GB"_qs)) << text.toStdString();
}

// After a scan that verified the inventory, "Try again" would start the
// install the main button starts: only one of them is shown.
TEST(PackageStepModel, TryAgainShowsOnlyWhereItDoesWhatTheMainButtonDoesNot)
{
    OnboardingSetup s;
    s.setup.scan(scanResult(downloadPlan(), largeComputer()));
    PackageStepModel step(s.context());
    s.controller().fail({u"Model checksum mismatch"_qs, std::nullopt});
    ASSERT_EQ(step.status(), u"failed"_qs);
    ASSERT_TRUE(s.controller().hasVerifiedInventory());
    ASSERT_TRUE(step.mainEnabled());
    EXPECT_FALSE(step.showsTryAgain());

    OnboardingSetup unscanned;
    unscanned.controller().fail({u"No scan yet"_qs, std::nullopt});
    PackageStepModel first(unscanned.context());
    EXPECT_TRUE(first.showsTryAgain());
}

TEST(PackageStepModel, TilesShowTheComputerWholeGibibytesOfMemoryAndFreeDisk)
{
    OnboardingSetup s;
    MacHardwareSnapshot hardware = largeComputer();
    hardware.physicalMemoryBytes = 17'179'869'183; // one byte short of 16 GiB
    s.setup.scan(scanResult(linuxPlan(hardware), hardware, {ID::systemSpeech}));
    PackageStepModel step(s.context());
    EXPECT_EQ(step.tileLabels(), QStringList({u"COMPUTER"_qs, u"MEMORY"_qs, u"FREE DISK"_qs}));
    EXPECT_EQ(step.tileValues(),
              QStringList({u"Test chip"_qs, u"15 GB"_qs, localizedDataSize(hardware.freeDiskBytes)}));
    // The memory's unit is in the reader's language, as the free disk's is.
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"ru"_qs);
    EXPECT_EQ(step.tileValues().at(1), u"15 ГБ"_qs);
    EXPECT_TRUE(step.tileValues().at(2).endsWith(u" ГБ"_qs)) << step.tileValues().at(2).toStdString();
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
}

// The first run names the cause of a failed install where it is known (the
// host refusing the download is not the connection and the disk).
TEST(PackageStepModel, AFailureOfAKnownCauseReadsAsThatCauseInEveryLanguage)
{
    OnboardingSetup s;
    FakeHelpWindowControl help;
    OnboardingContext context = s.context();
    context.helpWindow = &help;
    PackageStepModel step(context);
    for (const char* language : interfaceLanguages) {
        const InterfaceLanguageScope scope(language);
        for (const FailureCauseCase& cause : failureCauseCases()) {
            for (const bool lookedUp : {false, true}) {
                SCOPED_TRACE(std::string(language) + " · " + cause.name);
                s.controller().fail({cause.written(lookedUp), cause.cause});
                EXPECT_EQ(step.status(), u"failed"_qs);
                EXPECT_EQ(step.statusText(), cause.sentence());
                EXPECT_FALSE(step.showsContactSupport());
            }
        }
    }
    // A failure of no known cause may need support.
    s.controller().fail({u"Model checksum mismatch"_qs, std::nullopt});
    EXPECT_TRUE(step.showsContactSupport());
}

// Every part left out (speech stays with the system engine) is not "already
// verified" nor a "ready" package: the step says nothing is selected, and a
// failure before the new choice gives way to it.
TEST(PackageStepModel, EveryPartLeftOutSaysNothingIsSelectedAndSetsAnEarlierFailureAside)
{
    OnboardingSetup s;
    s.setup.scan(scanResult(downloadPlan(), largeComputer(), {ID::systemSpeech}));
    PackageStepModel step(s.context());
    s.controller().fail({u"The network connection was lost."_qs, FailureCause::noNetwork});
    ASSERT_EQ(step.status(), u"failed"_qs);
    for (int row = 0; row < step.contents()->rowCount(); ++row) {
        ASSERT_TRUE(step.contents()->rows().at(row).hasSwitch) << row;
        step.contents()->setIncluded(row, false);
    }
    EXPECT_EQ(step.status(), u"package"_qs);
    EXPECT_EQ(step.downloadText(), u"Nothing is selected, so nothing will be downloaded. Parts can be added later in "
                                   "Models & Quality."_qs);
    // Each part says "skipped" once, on its switch, not again in its size's place.
    for (const PackageContentsRow& row : step.contents()->rows())
        EXPECT_TRUE(row.statusText.isEmpty()) << row.title.toStdString();
    // A failure after the choice shows again.
    s.controller().fail({u"Model checksum mismatch"_qs, std::nullopt});
    EXPECT_EQ(step.status(), u"failed"_qs);
    // No button nor footnote offers an installed package to use.
    EXPECT_EQ(step.mainTitle(), u"Continue without downloads"_qs);
    EXPECT_EQ(step.footnote(), u"Finish this setup before using Quillmarsh. Nothing is selected, so nothing is "
                               "downloaded or installed."_qs);
    s.setup.install();
    ASSERT_EQ(s.controller().phase(), Phase::installed);
    EXPECT_EQ(step.statusTitle(), u"Nothing installed"_qs);
    EXPECT_EQ(step.statusText(), u"Nothing was selected. Parts can be added later in Models & Quality."_qs);
}

TEST(PackageStepModel, PercentRoundsHalvesAwayFromZero)
{
    EXPECT_EQ(PackageStepModel::percentText(0.125), u"13 %"_qs);
    EXPECT_EQ(PackageStepModel::percentText(1.0), u"100 %"_qs);
    EXPECT_EQ(PackageStepModel::percentText(0.0), u"0 %"_qs);
}

TEST(PackageStepModel, StatusFollowsThePhaseAndShowsTechnicalTextOnlyOnRequest)
{
    OnboardingSetup s;
    PackageStepModel step(s.context());
    EXPECT_EQ(step.status(), u"package"_qs);
    EXPECT_FALSE(step.hasSummary());
    EXPECT_FALSE(step.mainEnabled()); // no plan yet

    const MacHardwareSnapshot hardware = largeComputer();
    s.setup.scan(scanResult(linuxPlan(hardware), hardware, {ID::systemSpeech}));
    s.setup.install();
    ASSERT_EQ(s.controller().phase(), Phase::installed);
    EXPECT_EQ(step.status(), u"installed"_qs);
    EXPECT_EQ(step.statusTitle(), u"Local package ready"_qs);
    EXPECT_EQ(step.statusText(), u"The local capabilities selected for this computer are ready."_qs);
    EXPECT_TRUE(step.footnote().isEmpty());

    s.controller().fail({u"Model checksum mismatch"_qs, std::nullopt});
    EXPECT_EQ(step.status(), u"failed"_qs);
    EXPECT_EQ(step.statusText(),
              u"Setup could not finish. Check your connection and free disk space, then try again."_qs);
    s.setup.settings->setShowModelNames(true);
    EXPECT_EQ(step.statusText(), u"Model checksum mismatch"_qs);
}

// The voice was selected but its licence not accepted: the install skips it,
// and the end of the step says so with its reason in each language instead
// of calling the package ready; its row promises no size. A voice the user
// switched off, or one that installs, leaves the package ready.
TEST(PackageStepModel, TheEndStateNamesAVoiceSkippedForItsLicence)
{
    const struct {
        const char* language;
        QString title;
        QString text;
        QString row;
    } languages[] = {
        {"en", u"Local package partly installed"_qs,
         u"Read-aloud voice skipped: its licence was not accepted. The system voice reads aloud until you accept it "
         u"in Models & Quality."_qs,
         u"Not installed"_qs},
        {"ru", u"Локальный пакет установлен частично"_qs,
         u"Голос для чтения вслух пропущен: его лицензия не принята. Пока вы не примете её в разделе «Модели и "
         u"качество», читает системный голос."_qs,
         u"Не установлено"_qs},
        {"es", u"Paquete local instalado en parte"_qs,
         u"Se omitió la voz de lectura en voz alta: no se aceptó su licencia. La voz del sistema lee en voz alta "
         u"hasta que la aceptes en Modelos y calidad."_qs,
         u"No instalado"_qs},
    };
    OnboardingSetup s;
    PackageStepModel step(s.context());
    s.setup.dependencies->voiceWork = [](const auto&, std::stop_token) { throw SupertonicTermsNotAccepted(); };
    s.setup.scan(scanResult(handPlan(largeComputer(), ID::whisperSmall216MB, ID::gemma4E2B4Bit, ID::supertonic3),
                            largeComputer()));
    s.setup.install();
    ASSERT_EQ(s.controller().phase(), Phase::installed);
    const QList<PackageContentsRow>& rows = step.contents()->rows();
    const auto voiceRow = [&rows] {
        return std::ranges::find(rows, int(AdaptiveModelRole::textToSpeech), &PackageContentsRow::role);
    };
    ASSERT_NE(voiceRow(), rows.end());
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QString::fromLatin1(l.language));
        step.contents()->rebuild();
        EXPECT_EQ(step.statusTitle(), l.title);
        EXPECT_EQ(step.statusText(), l.text);
        EXPECT_EQ(voiceRow()->statusText, l.row);
    }
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);

    // Switched off, the voice is the user's choice, not a skipped part.
    s.controller().setRoleDeclined(AdaptiveModelRole::textToSpeech, true);
    s.setup.install();
    ASSERT_EQ(s.controller().phase(), Phase::installed);
    EXPECT_EQ(step.statusTitle(), u"Local package ready"_qs);
    // Accepted and installed, it is ready too.
    s.controller().setRoleDeclined(AdaptiveModelRole::textToSpeech, false);
    s.setup.dependencies->voiceWork = nullptr;
    s.setup.install();
    ASSERT_EQ(s.controller().phase(), Phase::installed);
    EXPECT_EQ(step.statusTitle(), u"Local package ready"_qs);
    EXPECT_NE(voiceRow()->statusText, u"Not installed"_qs);
}

TEST(PackageStepModel, InstallingWithADownloadShowsItsProgressAndCancelsAsADownload)
{
    OnboardingSetup s;
    Gate release;
    s.setup.dependencies->speechWork = [&](const auto&, std::stop_token) { release.pass(); };
    s.setup.scan(scanResult(downloadPlan(), largeComputer()));
    PackageStepModel step(s.context());
    step.startInstall();
    ASSERT_TRUE(QM_PUMP_UNTIL(s.controller().phase() == Phase::installing));
    EXPECT_EQ(step.statusTitle(), u"Installing local engines…"_qs);
    EXPECT_EQ(step.statusText(), u"Downloading and verifying local files"_qs);
    EXPECT_EQ(step.cancelTitle(), u"Cancel download"_qs);
    EXPECT_TRUE(step.showsPercentage());
    EXPECT_TRUE(step.footnote().isEmpty());

    step.cancelInstall();
    release.open();
    ASSERT_TRUE(QM_PUMP_UNTIL(!s.controller().isInstallRunning()));
    EXPECT_EQ(step.status(), u"package"_qs); // paused, not failed
}

TEST(PackageStepModel, TryAgainScansFirstWhenNoScanHasVerifiedTheInventory)
{
    OnboardingSetup s;
    Gate release;
    const MacHardwareSnapshot hardware = largeComputer();
    s.setup.dependencies->verifiedScan = [&](std::stop_token) {
        release.pass();
        return scanResult(linuxPlan(hardware), hardware, {ID::systemSpeech});
    };
    s.controller().fail({u"No scan yet"_qs, std::nullopt});
    PackageStepModel step(s.context());
    step.tryAgain();
    EXPECT_EQ(step.status(), u"scanning"_qs);
    EXPECT_FALSE(step.mainEnabled());
    EXPECT_FALSE(step.recheckEnabled());
    release.open();
    ASSERT_TRUE(QM_PUMP_UNTIL(s.controller().hasVerifiedInventory()));
    EXPECT_FALSE(s.setup.dependencies->calls().join(u'\n').contains(u"preload"_qs));
}

TEST(PackageStepModel, KeepMyCurrentModelsShowsOnlyToAUserWhoFinishedBefore)
{
    OnboardingSetup s;
    PackageStepModel step(s.context());
    EXPECT_FALSE(step.showsKeep());
    SettingsKeys::onboardingDone.write(s.defaults(), true);
    EXPECT_TRUE(step.showsKeep());
}

} // namespace
} // namespace qm

namespace qm {
namespace {

// "Keep my current models" downloads nothing: after a failed download or a
// model chosen and never downloaded it ends the first run with what is on
// disk, and in the one case where it cannot (nothing here recognises speech)
// it says that, never "check your connection and free disk space".
TEST(PackageStepModel, KeepingNeverBlamesTheConnection)
{
    for (const bool anythingToRecognise : {true, false}) {
        SCOPED_TRACE(anythingToRecognise ? "the system engine on disk" : "nothing on disk");
        OnboardingSetup s;
        SettingsKeys::onboardingDone.write(s.defaults(), true);
        const AdaptiveModelIDs installed =
            anythingToRecognise ? AdaptiveModelIDs{ID::systemSpeech} : AdaptiveModelIDs{};
        s.setup.scan(scanResult(downloadPlan(), largeComputer(), installed));
        // A Whisper model chosen in Models & Quality whose download failed.
        s.setup.settings->applyManualModelChoice(u"openai_whisper-small_216MB"_qs,
                                                 AdaptiveModelRole::speechRecognition);
        PackageStepModel step(s.context());
        step.keepCurrentModels();
        if (anythingToRecognise) {
            EXPECT_EQ(step.status(), u"installed"_qs);
            continue;
        }
        EXPECT_EQ(step.status(), u"failed"_qs);
        EXPECT_EQ(step.statusText(), u"The selected speech model is not available offline yet."_qs);
        EXPECT_FALSE(step.statusText().contains(u"connection"_qs));
    }
}

} // namespace
} // namespace qm
