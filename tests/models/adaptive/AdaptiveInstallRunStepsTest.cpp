// SPDX-License-Identifier: GPL-3.0-or-later
#include "SetupHarness.h"

#include "base/Clock.h"
#include "models/adaptive/SetupError.h"
#include "models/adaptive/TelemetryCodedError.h"

#include "models/LanguageModelPacks.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace test;
using ID = AdaptiveModelID;
using Role = AdaptiveModelRole;
using Phase = AdaptiveSetupController::Phase;

const QString ready = u"Local engines are installed and ready."_qs;
const QString speechModel = u"openai_whisper-small_216MB"_qs;

AdaptiveSetupPlan planWithVoice(ID voice)
{
    return handPlan(largeComputer(), ID::whisperSmall216MB, ID::gemma4E2B4Bit, voice);
}

QString studioRepository()
{
    return AdaptiveModelSpec::spec(ID::qwen3TTS06B).repository;
}

// The run's event of `name` (the only one).
FakeAdaptiveSetupReporting::Event onlyEvent(const SetupHarness& h, const QString& name)
{
    const QList<FakeAdaptiveSetupReporting::Event> events = h.reporting->named(name);
    EXPECT_EQ(events.size(), 1) << name.toStdString();
    return events.value(0);
}

// The assistant declined on the first run keeps the plan's model as the one
// its chat offer would download, so the offer names the model and the size
// this first run showed (not the settings' earlier default).
TEST(AdaptiveInstallRunSteps, ADeclinedAssistantKeepsThePlansModelAsTheOneItWouldDownload)
{
    SetupHarness h;
    h.settings->setAssistantEnabled(true);
    const QString before = h.settings->builtinLLMModelRaw();
    h.controller->setRoleDeclined(Role::languageModel, true);
    const AdaptiveSetupPlan plan = handPlan(largeComputer(), ID::whisperSmall216MB, ID::gemma4E4B4Bit, std::nullopt);
    h.scan(scanResult(plan, largeComputer()));
    h.install();

    ASSERT_EQ(h.controller->phase(), Phase::installed);
    EXPECT_NE(before, u"gemma4-e4b-4bit"_qs);
    EXPECT_EQ(h.settings->builtinLLMModelRaw(), u"gemma4-e4b-4bit"_qs);
    EXPECT_FALSE(h.settings->assistantEnabled());
    const LanguageModelPack* offered = LanguageModelPacks::forModel(h.settings->builtinLLMModelRaw());
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(qint64(offered->byteCount), plan.languageModel.model.downloadBytes);
}

// Declined roles stay out of the run and are pinned as chosen by hand: no
// assistant and no Ask bar for a declined language model, the system voice
// for a declined voice. Speech recognition cannot be declined where no system
// engine stands in for it.
TEST(AdaptiveInstallRunSteps, DeclinedRolesAreLeftOutAndPinned)
{
    const struct {
        const char* name;
        AdaptiveModelRoles declined;
        QString roles;
        QString declinedTag;
    } cases[] = {
        {"language model", {Role::languageModel}, u"asr+tts"_qs, u"llm"_qs},
        {"voice", {Role::textToSpeech}, u"asr+llm"_qs, u"tts"_qs},
        {"both, and speech asked for", {Role::languageModel, Role::textToSpeech, Role::speechRecognition}, u"asr"_qs,
         u"llm+tts"_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetupHarness h;
        h.settings->setAssistantEnabled(true);
        ASSERT_TRUE(h.askBar->installed);
        for (Role role : c.declined)
            h.controller->setRoleDeclined(role, true);
        h.scan(scanResult(planWithVoice(ID::supertonic3), largeComputer()));
        h.install();

        const bool noLanguageModel = c.declined.contains(Role::languageModel);
        const bool noVoice = c.declined.contains(Role::textToSpeech);
        EXPECT_FALSE(h.controller->declinedRoles().contains(Role::speechRecognition));
        EXPECT_EQ(h.controller->phase(), Phase::installed);
        EXPECT_EQ(h.controller->progressNote(), ready);
        EXPECT_EQ(h.settings->adaptiveLLMManualOverride(), noLanguageModel);
        EXPECT_EQ(h.settings->assistantEnabled(), !noLanguageModel);
        EXPECT_EQ(h.askBar->installed, !noLanguageModel);
        EXPECT_EQ(h.settings->adaptiveTTSManualOverride(), noVoice);
        if (noVoice) {
            EXPECT_EQ(h.settings->ttsEngineRaw(), u"system"_qs);
        }
        const QStringList calls = h.dependencies->calls();
        EXPECT_EQ(calls.filter(u"preloadLanguageModel"_qs).isEmpty(), noLanguageModel);
        EXPECT_EQ(calls.filter(u"preloadVoice"_qs).isEmpty(), noVoice);
        EXPECT_EQ(calls.contains(u"adaptive.reapplyQwenVoicePreference"_qs), !noVoice);

        const FakeAdaptiveSetupReporting::Event started = onlyEvent(h, u"setup.started"_qs);
        EXPECT_EQ(started.tags.value(u"roles"_qs), c.roles);
        EXPECT_EQ(started.tags.value(u"declined"_qs), c.declinedTag);
        EXPECT_EQ(started.numbers.value(u"steps"_qs), double(c.roles.count(u'+') + 1));
    }
}

// Speech can be declined only where the installed system engine takes the
// planned model's place: then the run loads no speech model and leaves speech
// to the system engine; without the system engine the decline is refused.
TEST(AdaptiveInstallRunSteps, DeclinedSpeechLeavesSpeechToTheInstalledSystemEngine)
{
    const struct {
        const char* name;
        AdaptiveModelIDs installed;
        bool declinable;
    } cases[] = {
        {"system engine installed", {ID::systemSpeech}, true},
        {"no system engine", {}, false},
        {"planned model already installed", {ID::systemSpeech, ID::whisperSmall216MB}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetupHarness h;
        h.scan(scanResult(planWithVoice(ID::supertonic3), largeComputer(), c.installed));
        EXPECT_EQ(h.controller->canDeclineSpeech(), c.declinable);
        h.controller->setRoleDeclined(Role::speechRecognition, true);
        EXPECT_EQ(h.controller->declinedRoles().contains(Role::speechRecognition), c.declinable);
        if (!c.declinable)
            continue;
        h.controller->setRoleDeclined(Role::languageModel, true);
        h.controller->setRoleDeclined(Role::textToSpeech, true);
        EXPECT_EQ(h.controller->selectedDownloadTotal(), 0);
        h.install();

        EXPECT_EQ(h.controller->phase(), Phase::installed) << h.controller->failureMessage().toStdString();
        EXPECT_EQ(h.settings->transcriptionEngineRaw(), u"appleSpeech"_qs);
        EXPECT_TRUE(h.settings->adaptiveASRManualOverride());
        EXPECT_TRUE(h.dependencies->calls().filter(u"preloadSpeech"_qs).isEmpty());
        EXPECT_EQ(onlyEvent(h, u"setup.started"_qs).tags.value(u"declined"_qs), u"asr+llm+tts"_qs);
    }
}

// Speech kept as chosen by hand and every other role declined: nothing to
// install, so the run goes straight to the end, which holds only when the
// selected speech model is on disk.
TEST(AdaptiveInstallRunSteps, RunWithNothingToInstallGoesStraightToTheEnd)
{
    const struct {
        const char* name;
        AdaptiveModelIDs installed;
        Phase phase;
    } cases[] = {
        {"selected speech model on disk", {ID::whisperSmall216MB}, Phase::installed},
        {"selected speech model missing", {}, Phase::failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetupHarness h;
        h.settings->setAdaptiveASRManualOverride(true);
        h.settings->setWhisperModelRaw(speechModel);
        h.controller->setRoleDeclined(Role::languageModel, true);
        h.controller->setRoleDeclined(Role::textToSpeech, true);
        h.scan(scanResult(planWithVoice(ID::supertonic3), largeComputer(), c.installed));
        h.controller->grantInstallConsent(true);
        h.install(false);

        EXPECT_EQ(h.controller->phase(), c.phase);
        const FakeAdaptiveSetupReporting::Event started = onlyEvent(h, u"setup.started"_qs);
        EXPECT_EQ(started.numbers.value(u"steps"_qs), 0.0);
        EXPECT_EQ(started.tags.value(u"roles"_qs), u"none"_qs);
        EXPECT_EQ(started.tags.value(u"declined"_qs), u"llm+tts"_qs);
        EXPECT_TRUE(h.reporting->named(u"setup.step.started"_qs).isEmpty());
        EXPECT_TRUE(h.dependencies->calls().filter(u"preload"_qs).isEmpty());
        if (c.phase == Phase::installed) {
            EXPECT_EQ(h.controller->progressNote(), ready);
            EXPECT_EQ(onlyEvent(h, u"setup.finished"_qs).numbers.value(u"steps"_qs), 0.0);
        } else {
            const FakeAdaptiveSetupReporting::Event failed = onlyEvent(h, u"setup.failed"_qs);
            EXPECT_EQ(failed.tags.value(u"step"_qs), u"validate"_qs);
            EXPECT_EQ(failed.tags.value(u"code"_qs), u"profile.notReady"_qs);
        }
    }
}

// Verified files found on disk are registered instead of downloaded: the step
// weighs nothing, is reported as reused, and the model counts as installed.
TEST(AdaptiveInstallRunSteps, AdoptedModelIsRegisteredAndReused)
{
    SetupHarness h;
    h.scan(scanResult(planWithVoice(ID::supertonic3), largeComputer(), {}, {ID::gemma4E2B4Bit}));
    const std::shared_ptr<QStringList> notes = h.recordNotes();
    h.install();

    EXPECT_EQ(h.controller->phase(), Phase::installed);
    EXPECT_TRUE(notes->contains(u"Registering verified local files for Quillmarsh…"_qs));
    EXPECT_TRUE(h.controller->installedModelIDsAtLastScan().contains(ID::gemma4E2B4Bit));
    EXPECT_TRUE(h.controller->adoptableModelIDsAtLastScan().empty());
    const QStringList calls = h.dependencies->calls();
    EXPECT_EQ(calls.filter(u"adoptPinnedLocalModel"_qs).size(), 1);
    EXPECT_TRUE(calls.filter(u"preloadLanguageModel"_qs).isEmpty());
    for (const QString& name : {u"setup.step.started"_qs, u"setup.step.finished"_qs}) {
        const QList<FakeAdaptiveSetupReporting::Event> steps = h.reporting->named(name);
        ASSERT_EQ(steps.size(), 3);
        EXPECT_EQ(steps[1].tags.value(u"role"_qs), u"llm"_qs);
        EXPECT_EQ(steps[1].numbers.value(u"bytes"_qs), 0.0);
    }
    EXPECT_EQ(h.reporting->named(u"setup.step.finished"_qs)[1].tags.value(u"outcome"_qs), u"reused"_qs);
}

// The studio voice's download fails: the voice is skipped for the system
// voice, and the studio pack stays enabled only when the last scan had
// verified it.
TEST(AdaptiveInstallRunSteps, FailingStudioVoiceFallsBackAndKeepsThePackAsLastVerified)
{
    for (const bool verifiedAtLastScan : {false, true}) {
        SCOPED_TRACE(verifiedAtLastScan);
        SetupHarness h;
        h.dependencies->qwenVoiceWork = [](const auto&, std::stop_token) {
            throw std::runtime_error("The studio voice could not be downloaded.");
        };
        VerifiedScanResult result = scanResult(planWithVoice(ID::qwen3TTS06B), largeComputer());
        if (verifiedAtLastScan)
            result.verifiedQwenRepositories = {studioRepository()};
        h.scan(result);
        h.install();

        EXPECT_EQ(h.controller->phase(), Phase::installed);
        EXPECT_EQ(h.controller->progressNote(), u"Speech and language AI are ready. Voice: system for now — The studio "
                                                u"voice could not be downloaded."_qs);
        EXPECT_EQ(h.settings->ttsEngineRaw(), u"system"_qs);
        EXPECT_EQ(h.settings->qwenSpeechPackEnabled(), verifiedAtLastScan);
        EXPECT_EQ(h.controller->skippedAtLastInstall(),
                  (std::vector<AdaptiveSkippedPart>{{AdaptiveModelRole::textToSpeech,
                                                     AdaptiveSkippedPart::Cause::installFailed,
                                                     u"The studio voice could not be downloaded."_qs}}));
        EXPECT_EQ(h.reporting->named(u"setup.step.finished"_qs).value(2).tags.value(u"outcome"_qs), u"skipped"_qs);
        EXPECT_EQ(onlyEvent(h, u"setup.finished"_qs).tags.value(u"voice"_qs), u"skipped"_qs);
        const QStringList calls = h.dependencies->calls();
        EXPECT_FALSE(calls.contains(u"adaptive.installQwenVoiceRuntime"_qs));
        EXPECT_FALSE(calls.contains(u"adaptive.startQwenSpeechSidecar"_qs));
    }
}

// The local voice refuses to be prepared before its licence is accepted:
// the install ends, and says the voice was skipped for that reason, as data;
// the next install that works reports nothing skipped.
TEST(AdaptiveInstallRunSteps, AVoiceWhoseLicenceIsNotAcceptedIsReportedAsSkippedForIt)
{
    struct TermsRequired : std::runtime_error, TelemetryCodedError {
        TermsRequired() : std::runtime_error("Accept the voice's licence first.") {}
        QString telemetryCode() const override { return QStringLiteral("terms.required"); }
    };
    SetupHarness h;
    h.dependencies->voiceWork = [](const auto&, std::stop_token) { throw TermsRequired(); };
    h.scan(scanResult(planWithVoice(ID::supertonic3), largeComputer()));
    EXPECT_TRUE(h.controller->skippedAtLastInstall().empty());
    h.install();
    EXPECT_EQ(h.controller->phase(), Phase::installed);
    ASSERT_EQ(h.controller->skippedAtLastInstall().size(), 1u);
    EXPECT_EQ(h.controller->skippedAtLastInstall().front().role, AdaptiveModelRole::textToSpeech);
    EXPECT_EQ(h.controller->skippedAtLastInstall().front().cause, AdaptiveSkippedPart::Cause::termsNotAccepted);

    h.dependencies->voiceWork = nullptr;
    h.install();
    EXPECT_EQ(h.controller->phase(), Phase::installed);
    EXPECT_TRUE(h.controller->skippedAtLastInstall().empty());
}

// The studio voice is on disk but its engine is not: the voice is not
// downloaded again, the engine is installed, and the speech server starts.
TEST(AdaptiveInstallRunSteps, InstalledStudioVoiceWithUnverifiedEngineInstallsTheEngine)
{
    SetupHarness h;
    h.dependencies->runtimeVerified = false;
    h.dependencies->runtimeInstallWork = [&h] { h.dependencies->runtimeVerified = true; };
    VerifiedScanResult result = scanResult(planWithVoice(ID::qwen3TTS06B), largeComputer(), {ID::qwen3TTS06B});
    result.verifiedQwenRepositories = {studioRepository()};
    h.scan(result);
    const std::shared_ptr<QStringList> notes = h.recordNotes();
    h.install();

    EXPECT_EQ(h.controller->phase(), Phase::installed);
    EXPECT_EQ(h.controller->progressNote(), ready);
    EXPECT_TRUE(notes->contains(u"Using the verified studio voice already on this computer…"_qs));
    EXPECT_TRUE(notes->contains(u"Setting up the voice engine (about 300 MB)…"_qs));
    EXPECT_TRUE(h.controller->isQwenRuntimeVerifiedAtLastScan());
    EXPECT_TRUE(h.settings->qwenSpeechPackEnabled());
    const QStringList calls = h.dependencies->calls();
    EXPECT_TRUE(calls.filter(u"preloadQwenVoice"_qs).isEmpty());
    EXPECT_EQ(calls.filter(u"installQwenVoiceRuntime"_qs).size(), 1);
    EXPECT_TRUE(calls.contains(u"adaptive.startQwenSpeechSidecar"_qs));
    EXPECT_EQ(h.reporting->named(u"setup.step.finished"_qs).value(2).tags.value(u"outcome"_qs), u"ok"_qs);
}

// The figures and tags the run reports: the quote, steps and free disk at the
// start, a resumed download, each step's bytes and model, and the seconds of
// each step and of a failed run (one decimal, halves away from zero).
TEST(AdaptiveInstallRunSteps, EventsCarryTheRunsFigures)
{
    ManualClock clock;
    AdaptiveSetupController::Options options;
    options.clock = &clock;
    options.isSpeechDownloadIncomplete = [](const QString& model) { return model == speechModel; };
    SetupHarness h(options);
    h.dependencies->speechWork = [&](const auto&, std::stop_token) { clock.advance(std::chrono::milliseconds(1250)); };
    h.dependencies->languageModelWork = [&](const auto&, std::stop_token) { clock.advance(std::chrono::seconds(2)); };
    h.controller->setRoleDeclined(Role::textToSpeech, true);
    const AdaptiveSetupPlan plan = planWithVoice(ID::supertonic3);
    h.scan(scanResult(plan, largeComputer()));
    const double quoted = double(h.controller->selectedDownloadTotal());
    ASSERT_GT(quoted, 0);
    h.install();
    ASSERT_EQ(h.controller->phase(), Phase::installed);

    const FakeAdaptiveSetupReporting::Event started = onlyEvent(h, u"setup.started"_qs);
    EXPECT_EQ(started.numbers, (QMap<QString, double>{{u"quotedBytes"_qs, quoted},
                                                      {u"steps"_qs, 2.0},
                                                      {u"freeDiskGB"_qs, 500.0}}));
    EXPECT_EQ(started.tags, (QMap<QString, QString>{{u"tier"_qs, u"balanced16"_qs},
                                                   {u"roles"_qs, u"asr+llm"_qs},
                                                   {u"declined"_qs, u"tts"_qs},
                                                   {u"voiceEngine"_qs, u"no"_qs}}));
    const FakeAdaptiveSetupReporting::Event resumed = onlyEvent(h, u"setup.resumed"_qs);
    EXPECT_EQ(resumed.numbers, (QMap<QString, double>{{u"quotedBytes"_qs, quoted}}));
    EXPECT_EQ(resumed.tags, (QMap<QString, QString>{{u"tier"_qs, u"balanced16"_qs}}));

    const QList<FakeAdaptiveSetupReporting::Event> stepStarts = h.reporting->named(u"setup.step.started"_qs);
    const QList<FakeAdaptiveSetupReporting::Event> stepEnds = h.reporting->named(u"setup.step.finished"_qs);
    ASSERT_EQ(stepStarts.size(), 2);
    ASSERT_EQ(stepEnds.size(), 2);
    const struct {
        const AdaptiveModelDecision& decision;
        const char* role;
        double seconds;
    } steps[] = {{plan.whisperModel, "asr", 1.3}, {plan.languageModel, "llm", 2.0}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(steps[i].role);
        const double bytes = double(steps[i].decision.model.downloadBytes);
        const QMap<QString, QString> tags{{u"role"_qs, QString::fromLatin1(steps[i].role)},
                                          {u"model"_qs, rawValue(steps[i].decision.model.id)}};
        EXPECT_EQ(stepStarts[i].numbers, (QMap<QString, double>{{u"bytes"_qs, bytes}}));
        EXPECT_EQ(stepStarts[i].tags, tags);
        EXPECT_EQ(stepEnds[i].numbers,
                  (QMap<QString, double>{{u"bytes"_qs, bytes}, {u"seconds"_qs, steps[i].seconds}}));
        EXPECT_EQ(stepEnds[i].tags.value(u"outcome"_qs), u"ok"_qs);
    }
    EXPECT_EQ(onlyEvent(h, u"setup.finished"_qs).numbers.value(u"seconds"_qs), 3.3);

    // A failing run reports its seconds up to the failure.
    h.reporting->events.clear();
    h.dependencies->languageModelWork = [&](const auto&, std::stop_token) {
        clock.advance(std::chrono::milliseconds(449));
        throw SetupError(u"The language model could not be prepared."_qs, u"llm.notReady"_qs);
    };
    h.scan(scanResult(plan, largeComputer()));
    h.install();
    const FakeAdaptiveSetupReporting::Event failed = onlyEvent(h, u"setup.failed"_qs);
    EXPECT_EQ(failed.numbers, (QMap<QString, double>{{u"seconds"_qs, 1.7}}));
    EXPECT_EQ(failed.tags, (QMap<QString, QString>{{u"step"_qs, u"llm"_qs}, {u"code"_qs, u"llm.notReady"_qs}}));
}

} // namespace
} // namespace qm
