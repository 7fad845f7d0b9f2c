// SPDX-License-Identifier: GPL-3.0-or-later
#include "OnboardingSetup.h"
#include "PackageContentsModel.h"

#include "core/LocalizedDataSize.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace qm::test;
using ID = AdaptiveModelID;

// The scan names the system engine as the only installed model, so row 0 reads as installed. The
// assistant is refused by the plan itself, so row 1 gives the plan's reason and a warning symbol
// instead of a download size.
TEST(PackageContentsModel, LinuxPlanShowsInstalledSpeechAndTheRefusedAssistantWithItsReason)
{
    OnboardingSetup s;
    const MacHardwareSnapshot hardware = largeComputer();
    s.setup.scan(scanResult(linuxPlan(hardware), hardware, {ID::systemSpeech}));
    PackageContentsModel contents(s.context());
    // This must be an ASSERT: with fewer rows, the at() calls below would read past the end of the
    // list.
    ASSERT_EQ(contents.rows().size(), 2);

    // Both row references point into the model's own list, so nothing in this test may change the
    // model while they are in use.
    const PackageContentsRow& speech = contents.rows().at(0);
    EXPECT_EQ(speech.title, u"Speech recognition"_qs);
    EXPECT_EQ(speech.modelLine, u"Built-in English speech recognition"_qs);
    EXPECT_EQ(speech.statusText, u"Installed"_qs);
    EXPECT_FALSE(speech.hasSwitch);

    const PackageContentsRow& assistant = contents.rows().at(1);
    EXPECT_EQ(assistant.statusText, u"Not installed on this computer"_qs);
    EXPECT_EQ(assistant.problem, languageModelReason);
    EXPECT_EQ(assistant.symbol, u"exclamationmark.triangle.fill"_qs);
    EXPECT_FALSE(assistant.hasSwitch); // a part that does not fit cannot be switched

    // Only the part shared by both no-voice notices is checked here; the next test compares each
    // notice in full.
    EXPECT_TRUE(contents.noVoiceNotice().contains(u"Read-aloud uses the system voice"_qs));
    EXPECT_FALSE(contents.showsLicenceNotice());
}

// A plan without a voice says why: when a voice would fit on this computer,
// only the build keeps it out, and the notice must not ask to free space;
// short of space or memory, it still points at the computer.
TEST(PackageContentsModel, NoVoiceNoticeBlamesTheBuildOnlyWhenAVoiceWouldFit)
{
    const QString notReleased = u"No voice pack is released for this build, so this package has no local voice. "
                                u"Read-aloud uses the system voice."_qs;
    const QString doesNotFit = u"No local voice in this package — it does not fit this computer's free space or "
                               u"capabilities. Read-aloud uses the system voice; free up space and check this "
                               u"computer again to add it."_qs;
    // The cases change one figure at a time. With 16 GB of memory, going from 67 GB to 2 GB free
    // turns the notice from the build to the computer; with 67 GB free, going from 16 GB to 4 GB
    // of memory does the same.
    const struct {
        const char* name;
        bool pc; // a PC without Apple silicon or a GPU, as Linux reports it
        quint64 memory;
        qint64 freeDisk;
        // A reference to one of the two strings above, which must outlive the table.
        const QString& notice;
    } cases[] = {
        {"large computer, 67 GB free", false, 64 * gib, 67 * gib, notReleased},
        {"PC with 16 GB, 67 GB free", true, 16 * gib, 67 * gib, notReleased},
        {"PC with 16 GB, 2 GB free", true, 16 * gib, 2 * gib, doesNotFit},
        {"PC with 4 GB, 67 GB free", true, 4 * gib, 67 * gib, doesNotFit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OnboardingSetup s;
        MacHardwareSnapshot hardware = largeComputer();
        if (c.pc) {
            hardware.architecture = MacHardwareSnapshot::Architecture::x86_64;
            hardware.metalDeviceName.reset();
            hardware.metalRecommendedWorkingSetBytes.reset();
        }
        // Memory and disk have to be set before the scan below, because the same snapshot feeds
        // both linuxPlan and the scan result.
        hardware.physicalMemoryBytes = c.memory;
        hardware.freeDiskBytes = c.freeDisk;
        s.setup.scan(scanResult(linuxPlan(hardware), hardware, {ID::systemSpeech}));
        PackageContentsModel contents(s.context());
        EXPECT_EQ(contents.noVoiceNotice(), c.notice);
    }
}

TEST(PackageContentsModel, SwitchingTheAssistantOffMarksItSkippedAndOnRestoresItsSize)
{
    OnboardingSetup s;
    // Only the speech model is listed as installed, so the assistant is still to be downloaded and
    // its status is a size.
    s.setup.scan(scanResult(handPlan(largeComputer(), ID::whisperSmall216MB, ID::gemma4E2B4Bit, std::nullopt),
                            largeComputer(), {ID::whisperSmall216MB}));
    PackageContentsModel contents(s.context());
    // The expected text comes from the model's spec and the shared formatter, so a changed
    // download size does not break the test.
    const QString size = localizedDataSize(AdaptiveModelSpec::spec(ID::gemma4E2B4Bit).downloadBytes);
    EXPECT_EQ(contents.rows().at(0).statusText, u"Installed"_qs);
    EXPECT_EQ(contents.rows().at(1).statusText, size);
    EXPECT_EQ(contents.data(contents.index(1), PackageContentsModel::SwitchCaptionRole).toString(), u"Selected"_qs);

    contents.setIncluded(1, false);
    EXPECT_EQ(contents.rows().at(1).statusKind, u"skipped"_qs);
    EXPECT_FALSE(contents.rows().at(1).included);
    EXPECT_EQ(contents.data(contents.index(1), PackageContentsModel::SwitchCaptionRole).toString(), u"skipped"_qs);
    EXPECT_EQ(contents.data(contents.index(1), PackageContentsModel::SwitchHelpRole).toString(),
              u"Install this part too"_qs);

    contents.setIncluded(1, true);
    EXPECT_EQ(contents.rows().at(1).statusText, size);
    // Speech recognition cannot be left out.
    contents.setIncluded(0, false);
    // An empty set proves two things: switching speech off was ignored, and switching row 1 back
    // on withdrew its refusal rather than only changing its caption. Speech is fixed here with
    // only Whisper on disk; where the system engine is installed, PackageStepModelTest does switch
    // it off.
    EXPECT_TRUE(s.controller().declinedRoles().empty());
}

// Turning a switch changes the rows in place: a reset would destroy the row
// views, and with them the switch the keyboard is on, so the next Tab would
// start again at the first row.
TEST(PackageContentsModel, TurningASwitchChangesTheRowsInPlaceSoTheKeyboardFocusStays)
{
    OnboardingSetup s;
    s.setup.scan(scanResult(handPlan(largeComputer(), ID::whisperSmall216MB, ID::gemma4E2B4Bit, std::nullopt),
                            largeComputer(), {ID::whisperSmall216MB}));
    PackageContentsModel contents(s.context());
    // The spies are attached after construction, so filling the model for the first time is not
    // counted.
    QSignalSpy resets(&contents, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&contents, &QAbstractItemModel::dataChanged);
    contents.setIncluded(1, false);
    contents.setIncluded(1, true);
    EXPECT_EQ(resets.count(), 0);
    // One dataChanged for each of the two switches.
    EXPECT_EQ(changes.count(), 2);
}

TEST(PackageContentsModel, VoiceGroupFollowsTheVoiceItsFallbackAndWhetherItIsLeftOut)
{
    struct Case {
        const char* name;
        ID voice;
        std::optional<ID> fallback;
        bool declined;
        int rows;
        bool studioNote;
        bool licence;
    };
    const Case cases[] = {
        {"neural voice", ID::supertonic3, std::nullopt, false, 3, false, true},
        {"studio voice with neural stand-in", ID::qwen3TTS06B, ID::supertonic3, false, 4, true, true},
        {"studio voice left out", ID::qwen3TTS06B, ID::supertonic3, true, 3, false, false},
        {"studio voice alone", ID::qwen3TTS06B, std::nullopt, false, 3, true, false},
    };
    for (const Case& c : cases) {
        OnboardingSetup s;
        AdaptiveSetupPlan plan = handPlan(largeComputer(), ID::whisperSmall216MB, ID::gemma4E2B4Bit, c.voice);
        if (c.fallback)
            plan.fallbackTextToSpeechModel =
                handPlan(largeComputer(), ID::whisperSmall216MB, ID::gemma4E2B4Bit, *c.fallback).textToSpeechModel;
        s.setup.scan(scanResult(plan, largeComputer()));
        if (c.declined)
            s.controller().setRoleDeclined(AdaptiveModelRole::textToSpeech, true);
        // Built after the role is declined, so the model must pick up an earlier choice at
        // construction, not only a switch turned later.
        PackageContentsModel contents(s.context());
        EXPECT_EQ(contents.rows().size(), c.rows) << c.name;
        EXPECT_EQ(!contents.studioVoiceNote().isEmpty(), c.studioNote) << c.name;
        EXPECT_EQ(contents.showsLicenceNotice(), c.licence) << c.name;
        // Empty even for the voice left out: the notice is for a plan that has no voice, not for
        // one the user declined.
        EXPECT_TRUE(contents.noVoiceNotice().isEmpty()) << c.name;
    }
}

TEST(PackageContentsModel, LicenceCountsAsAcceptedOnlyAtTheCurrentVersion)
{
    OnboardingSetup s;
    s.setup.scan(scanResult(handPlan(largeComputer(), ID::whisperSmall216MB, ID::gemma4E2B4Bit, ID::supertonic3),
                            largeComputer()));
    // One model instance serves the whole test, so each settings change below must show through
    // without building a new one.
    PackageContentsModel contents(s.context());
    EXPECT_FALSE(contents.licenceAccepted());
    EXPECT_EQ(contents.licenceButtonTitle(), u"Read & accept…"_qs);

    // Having accepted some version is not enough; an earlier one still counts as not accepted.
    s.setup.settings->setSupertonicTermsAcceptedVersion(u"openrail-m-2021-01-01"_qs);
    EXPECT_FALSE(contents.licenceAccepted());

    s.setup.settings->setSupertonicTermsAcceptedVersion(u"openrail-m-2022-08-18"_qs);
    EXPECT_TRUE(contents.licenceAccepted());
    EXPECT_EQ(contents.licenceText(), u"Voice licence accepted."_qs);
    EXPECT_TRUE(contents.licenceButtonTitle().isEmpty());
    // Showing model names adds the licence's name to the text and replaces the plain description
    // in the speech row, which was filled before this setting changed.
    s.setup.settings->setShowModelNames(true);
    EXPECT_EQ(contents.licenceText(), u"Voice licence accepted (OpenRAIL-M)."_qs);
    EXPECT_EQ(contents.rows().at(0).modelLine, AdaptiveModelSpec::spec(ID::whisperSmall216MB).displayName);
}

} // namespace
} // namespace qm
