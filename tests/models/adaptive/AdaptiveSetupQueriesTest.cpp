// SPDX-License-Identifier: GPL-3.0-or-later
#include "SetupHarness.h"

#include "base/CancellationError.h"
#include "models/adaptive/AdaptiveEngineVerification.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace qm {
namespace {

using namespace test;
using ID = AdaptiveModelID;
using Role = AdaptiveModelRole;
using Phase = AdaptiveSetupController::Phase;

// The plan the scans below are built from. The tests vary what is installed beside it, sometimes
// with models the plan does not name, to separate what is planned from what is selected or on
// disk.
AdaptiveSetupPlan fullPlan()
{
    return handPlan(largeComputer(), ID::whisperSmall216MB, ID::gemma4E2B4Bit, ID::supertonic3);
}

TEST(AdaptiveSetupQueries, DownloadTotalsSkipWhatIsOnDiskAndSaturate)
{
    SetupHarness h;
    const AdaptiveSetupPlan plan = fullPlan();
    h.scan(scanResult(plan, largeComputer(), {ID::whisperSmall216MB}, {ID::supertonic3}));
    // Whisper is in the first set given to scanResult and the voice in the second. Both sets take
    // a model out of the total, which leaves the language model as the one pending download.
    const qint64 languageModel = plan.languageModel.model.downloadBytes;
    EXPECT_EQ(h.controller->pendingDownloadTotal(), languageModel);

    // Both roles are declined, but just the language model is recorded; the speech model, already
    // on disk here, does not enter declinedRoles. The selected total then drops to 0, while the
    // pending total ignores the refusal and still counts the language model.
    h.controller->setRoleDeclined(Role::languageModel, true);
    h.controller->setRoleDeclined(Role::speechRecognition, true);
    EXPECT_EQ(h.controller->declinedRoles(), (AdaptiveModelRoles{Role::languageModel}));
    EXPECT_EQ(h.controller->selectedDownloadTotal(), 0);
    EXPECT_EQ(h.controller->pendingDownloadTotal(), languageModel);
    // What stays on disk still asks for the headroom kept free for working files.
    EXPECT_EQ(h.controller->selectedDiskAdmission()->requiredFreeDiskBytes, diskHeadroomBytes);

    // Two sizes of max - 1 cannot be added in a qint64, and signed overflow is undefined
    // behaviour, so the total has to stop at the maximum. This scan lists nothing as installed, so
    // both sizes count.
    AdaptiveSetupPlan huge = plan;
    huge.whisperModel.model.downloadBytes = std::numeric_limits<qint64>::max() - 1;
    huge.languageModel.model.downloadBytes = std::numeric_limits<qint64>::max() - 1;
    h.scan(scanResult(huge, largeComputer()));
    EXPECT_EQ(h.controller->pendingDownloadTotal(), std::numeric_limits<qint64>::max());
}

// Keeping is judged by the models selected in the settings, not by the plan: the last case
// succeeds with the large Whisper model on disk although the plan names the small one. A missing
// scan and a missing model both fail, but only the latter reports an event, with the outcome
// "blocked".
TEST(AdaptiveSetupQueries, KeepingTheCurrentSettings)
{
    const QString profileChanged = u"The hardware profile changed. Rescan before keeping these settings."_qs;
    const struct {
        const char* name;
        AdaptiveModelIDs installed;
        bool scanned;
        Phase phase;
        QString note;
        std::optional<QString> outcome; // of "setup.declined"
    } cases[] = {
        {"before any scan", {}, false, Phase::failed, profileChanged, {}},
        {"selected speech model missing", {}, true, Phase::failed,
         u"The selected speech model is not available offline yet."_qs, u"blocked"_qs},
        {"selected engines verified", {ID::whisperLargeV3Turbo632MB}, true, Phase::installed,
         u"Your verified local model choices were preserved."_qs, u"kept"_qs},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetupHarness h;
        h.settings->setAssistantEnabled(false); // the language model is not judged
        if (c.scanned)
            h.scan(scanResult(fullPlan(), largeComputer(), c.installed));
        // Captured after the scan and just before keeping, so that the comparison below sees
        // nothing but what keepCurrentSettings() writes.
        const AdaptiveSetupSettingsState before = h.settings->captureAdaptiveSettingsState();
        h.controller->keepCurrentSettings();

        EXPECT_EQ(h.controller->phase(), c.phase);
        EXPECT_EQ(h.controller->progressNote(), c.note);
        const bool kept = c.phase == Phase::installed;
        EXPECT_EQ(h.controller->progressFraction(), kept ? 1.0 : 0.0);
        EXPECT_EQ(h.settings->adaptiveSetupInstallCompleted(), kept);
        // Reads both ways: a refused keep must leave the captured settings exactly as they were,
        // and a successful one must have changed them.
        EXPECT_EQ(h.settings->captureAdaptiveSettingsState() == before, !kept);
        const QList<FakeAdaptiveSetupReporting::Event> declined = h.reporting->named(u"setup.declined"_qs);
        if (c.outcome) {
            // Has to be an ASSERT, because the next statement indexes the list and must not run
            // when it is empty.
            ASSERT_EQ(declined.size(), 1);
            EXPECT_EQ(declined[0].tags, (QMap<QString, QString>{{u"how"_qs, u"keepCurrent"_qs},
                                                                 {u"outcome"_qs, *c.outcome},
                                                                 {u"tier"_qs, u"balanced16"_qs}}));
        } else {
            EXPECT_TRUE(declined.isEmpty());
        }
        EXPECT_EQ(h.controller->isReadyToUse(), kept);
    }
}

// A model chosen and not downloaded (the download declined or failed, or the
// assistant turned on without its model) never makes keeping fail: keeping
// ends the first run with what this computer verified, and the role that
// was missing waits in Models & Quality.
TEST(AdaptiveSetupQueries, KeepingFallsBackToWhatThisComputerVerified)
{
    const QString fellBack = u"Your verified local model choices were preserved. What is not downloaded yet stays "
                             u"off until you add it in Models & Quality."_qs;
    // Each row makes one role unusable. In the second row the chosen small Whisper model is
    // missing but the large one is on disk, so the engine stays Whisper; in the first, no Whisper
    // model is there and the engine moves to the system's.
    const struct {
        const char* name;
        AdaptiveModelIDs installed;
        std::function<void(AppSettings&)> choose; // what the user chose before
        QString engine;                           // the speech engine after keeping
        bool assistantOn;
        QString voice;
    } cases[] = {
        {"speech model not downloaded, the system engine verified", {ID::systemSpeech},
         [](AppSettings& s) { s.applyManualModelChoice(u"openai_whisper-small_216MB"_qs, Role::speechRecognition); },
         u"appleSpeech"_qs, false, u"system"_qs},
        {"speech model not downloaded, another Whisper model on disk", {ID::whisperLargeV3Turbo632MB},
         [](AppSettings& s) { s.applyManualModelChoice(u"openai_whisper-small_216MB"_qs, Role::speechRecognition); },
         AppSettings::whisperEngineValue(), false, u"system"_qs},
        {"assistant on without its model", {ID::systemSpeech},
         [](AppSettings& s) {
             // Picks the speech engine that the scan verified, so that the assistant is what makes
             // this row fall back and not the speech role as well.
             s.applyManualModelChoice(u"appleSpeech"_qs, Role::speechRecognition);
             s.setAssistantEnabled(true);
         },
         u"appleSpeech"_qs, false, u"system"_qs},
        {"neural voice not verified", {ID::systemSpeech},
         [](AppSettings& s) {
             s.applyManualModelChoice(u"appleSpeech"_qs, Role::speechRecognition);
             // The installed set holds system speech alone, so this voice is unverified and must
             // fall back to "system".
             s.setTtsEngineRaw(u"supertonic"_qs);
         },
         u"appleSpeech"_qs, false, u"system"_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetupHarness h;
        h.scan(scanResult(fullPlan(), largeComputer(), c.installed));
        // The choice is made after the scan, so it is held against an inventory that was taken
        // without regard to it.
        c.choose(*h.settings);
        // Makes sure a role really is unavailable before keeping. Otherwise the row would take the
        // plain path of the test above and prove nothing about falling back.
        ASSERT_FALSE(h.controller->refreshEngineReadiness().unavailableRoles.empty());
        h.controller->keepCurrentSettings();

        EXPECT_EQ(h.controller->phase(), Phase::installed);
        EXPECT_EQ(h.controller->progressNote(), fellBack);
        EXPECT_EQ(h.settings->transcriptionEngineRaw(), c.engine);
        EXPECT_EQ(h.settings->assistantEnabled(), c.assistantOn);
        EXPECT_EQ(h.settings->ttsEngineRaw(), c.voice);
        EXPECT_TRUE(h.settings->adaptiveSetupInstallCompleted());
        // Follows from the fallback: the settings now name nothing that the scan did not verify,
        // so no role is left to ask for setup.
        EXPECT_FALSE(h.controller->isSetupRequired());
        EXPECT_TRUE(h.controller->isReadyToUse());
        const QList<FakeAdaptiveSetupReporting::Event> declined = h.reporting->named(u"setup.declined"_qs);
        ASSERT_EQ(declined.size(), 1);
        // A keep that had to fall back still reports "kept", the same outcome as one where the
        // selected engines were all verified.
        EXPECT_EQ(declined[0].tags.value(u"outcome"_qs), u"kept"_qs);
    }
}

// After the first run, a role whose chosen model is missing leaves the first
// run done: the setup is required for Models & Quality's banner, but not as
// a first run again, which only a new computer (another profile) or a missing
// scan asks for.
TEST(AdaptiveSetupQueries, AMissingChosenModelDoesNotAskForTheFirstRunAgain)
{
    SetupHarness h;
    h.scan(scanResult(fullPlan(), largeComputer(), {ID::systemSpeech}));
    EXPECT_TRUE(h.controller->state().isProfileSetupRequired) << "no profile stored yet";
    // Speech and voice are set to the system's own, so the keep below can finish the first run
    // with system speech as the one installed model.
    h.settings->applyManualModelChoice(u"appleSpeech"_qs, Role::speechRecognition);
    h.settings->setTtsEngineRaw(u"system"_qs);
    h.controller->keepCurrentSettings();
    ASSERT_EQ(h.controller->phase(), Phase::installed);
    EXPECT_FALSE(h.controller->state().isProfileSetupRequired);

    // Later, in Models & Quality: the assistant on, its model never downloaded.
    h.settings->setAssistantEnabled(true);
    // The inventory is the same as in the first scan. What differs is the assistant, now on
    // without its model, and the stored profile, which keeps this from counting as a first run.
    h.scan(scanResult(fullPlan(), largeComputer(), {ID::systemSpeech}));
    EXPECT_TRUE(h.controller->state().isSetupRequired);
    EXPECT_FALSE(h.controller->state().isProfileSetupRequired);

    // Another computer's profile is a first run again.
    h.settings->setAdaptiveSetupHardwareFingerprint(u"another computer"_qs);
    // No scan runs after the fingerprint changes, so the answer has to follow the stored value and
    // not a result saved at the last scan.
    EXPECT_TRUE(h.controller->state().isProfileSetupRequired);
}

// Calls scanEngineVerification directly, with no harness or controller: the result depends on the
// selection, the installed models, the repositories and the runtime flag passed in.
TEST(AdaptiveSetupQueries, EnginesAreJudgedFromTheScannedInventoryAlone)
{
    AdaptiveCurrentEngineSelection selection;
    selection.whisperModelRaw = u"openai_whisper-small_216MB"_qs;
    selection.builtinLLMModelRaw = u"gemma4-e2b-4bit"_qs;
    selection.supertonicVoiceID = u"F2"_qs;
    selection.qwenASRModeRaw = u"quality"_qs;
    selection.qwenTTSModeRaw = u"studio"_qs;
    // The repository that the "quality" mode needs. The 0.6B repository used further down belongs
    // to another size and must not satisfy it.
    const QString asrQuality = u"mlx-community/Qwen3-ASR-1.7B-8bit"_qs;
    const QString ttsStudio = AdaptiveModelSpec::spec(ID::qwen3TTS17B).repository;

    const auto verify = [&](const AdaptiveModelIDs& installed, const QSet<QString>& repositories, bool runtime) {
        return scanEngineVerification(selection, installed, false, repositories, runtime);
    };
    const AdaptiveLocalEngineVerification all =
        verify({ID::whisperSmall216MB, ID::gemma4E2B4Bit, ID::supertonic3, ID::gigaAMV3, ID::systemSpeech,
                ID::qwen3TTS17B},
               {asrQuality, ttsStudio}, true);
    // The sets hold the selected raw values and nothing else, so code that reads them learns about
    // the current selection, not about everything on disk.
    EXPECT_EQ(all.cachedWhisperModels, QSet<QString>{selection.whisperModelRaw});
    EXPECT_EQ(all.cachedBuiltinLLMModels, QSet<QString>{selection.builtinLLMModelRaw});
    // The inventory knows just the Supertonic model. The voice "F2" comes from the selection and
    // counts as verified once that model is installed.
    EXPECT_EQ(all.verifiedSupertonicVoiceIDs, QSet<QString>{u"F2"_qs});
    EXPECT_TRUE(all.isGigaAMVerified);
    EXPECT_TRUE(all.isAppleSpeechAvailable);
    EXPECT_TRUE(all.isQwenASRVerified);
    EXPECT_TRUE(all.isQwenTTSVerified);
    EXPECT_FALSE(all.isNemotronInstalled);

    // Each Qwen engine needs the runtime, its pack's repository and, for the
    // voice, the installed model of its size.
    EXPECT_FALSE(verify({ID::qwen3TTS17B}, {asrQuality, ttsStudio}, false).isQwenTTSVerified);
    // The repository for the studio mode is present and the runtime is there, but the installed
    // model is the 0.6B one, so the voice is refused.
    EXPECT_FALSE(verify({ID::qwen3TTS06B}, {asrQuality, ttsStudio}, true).isQwenTTSVerified);
    EXPECT_FALSE(verify({}, {u"mlx-community/Qwen3-ASR-0.6B-8bit"_qs}, true).isQwenASRVerified);
    // A Whisper model is installed, yet the set stays empty because it is not the selected one.
    const AdaptiveLocalEngineVerification none = verify({ID::whisperLargeV3Turbo632MB}, {}, false);
    EXPECT_TRUE(none.cachedWhisperModels.isEmpty());
    EXPECT_FALSE(none.isAppleSpeechAvailable);
}

// A status is compared with the last one of the same engine. Of the six calls, the second repeats
// "ready" and is dropped; "ready" after a failure is news again, and voice.qwen has its own
// history, so five events remain.
TEST(AdaptiveSetupQueries, EngineStatusIsRecordedOncePerChange)
{
    SetupHarness h;
    AdaptiveSetupController& controller = *h.controller;
    controller.recordEngineStatus(u"speech.qwen"_qs, u"ready"_qs, std::nullopt);
    controller.recordEngineStatus(u"speech.qwen"_qs, u"ready"_qs, std::nullopt);
    controller.recordEngineStatus(u"speech.qwen"_qs, u"failed:network.timeout"_qs, u"network.timeout"_qs);
    controller.recordEngineStatus(u"speech.qwen"_qs, u"ready"_qs, std::nullopt);
    controller.recordEngineStatus(u"voice.qwen"_qs, u"ready"_qs, std::nullopt);
    // No status text is given here: the code "cancelled" is derived from the exception.
    controller.recordEngineFailure(u"voice.qwen"_qs, std::make_exception_ptr(CancellationError()));
    // Events may arrive after the calls return, so the event loop is pumped until five are there.
    // The comparison below then checks which five they are and their order.
    ASSERT_TRUE(QM_PUMP_UNTIL(h.reporting->events.size() == 5));

    QStringList seen;
    // A ready event carries no code, which is why its expected text ends in a space.
    for (const FakeAdaptiveSetupReporting::Event& event : h.reporting->events)
        seen.append(event.name + u' ' + event.tags.value(u"engine"_qs) + u' ' + event.tags.value(u"code"_qs));
    EXPECT_EQ(seen, (QStringList{u"engine.ready speech.qwen "_qs, u"engine.failed speech.qwen network.timeout"_qs,
                                 u"engine.ready speech.qwen "_qs, u"engine.ready voice.qwen "_qs,
                                 u"engine.failed voice.qwen cancelled"_qs}));
}

} // namespace
} // namespace qm
