// SPDX-License-Identifier: GPL-3.0-or-later
// The settings side of the adaptive model setup: reading the engine choice,
// checking it against what is verified on this machine, applying a plan or a
// single decision, recording the user's own choice and rolling back. A role
// the user chose by hand keeps that choice when a plan is applied.
#include "core/settings/AppSettings.h"

#include "core/QuillmarshLog.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/TranscriptionEngineKind.h"
#include "base/MainThread.h"
#include "platform/UserDefaults.h"

#include <QPointer>

namespace qm {

namespace {

// The stored schema version drives the state kept here. 0 means no adaptive plan has been
// recorded, and only then does adoptLegacyManualChoices act; 6 with a completed install can be
// carried forward by reconcileProfile; this value, with the install completed and the same
// hardware fingerprint, needs no rescan. Raising it makes adaptiveProfileNeedsRescan true for
// every profile stored under the old number, and the literal 6 in hasVerifiedProfile has to be
// considered with it.
constexpr qint64 currentSchemaVersion = 7;
// The comparison is strict: 16 GiB counts as low memory, exactly 32 GiB does not.
constexpr quint64 lowMemoryLimit = 34'359'738'368ULL; // 32 GiB

constexpr std::array<AdaptiveModelRole, 3> allRoles{AdaptiveModelRole::speechRecognition,
                                                    AdaptiveModelRole::languageModel,
                                                    AdaptiveModelRole::textToSpeech};

// The settings migrations hold the same test in their own file. Both lists have to name the same
// ids, or one side would treat a model as an untouched default while the other takes it for the
// user's choice.
bool isEarlierDefaultLanguageModel(const QString& id)
{
    return id == QLatin1String("gemma4-e2b") || id == QLatin1String("qwen3.5-2b-4bit");
}

} // namespace

AdaptiveCurrentEngineSelection AppSettings::currentEngineSelection() const
{
    // The values are matched to the fields by position, and most of them are strings, so two
    // swapped entries would still compile. The voice is the derived id, with its index already
    // clamped, which is the form adaptiveReadiness looks up among the verified voices.
    return {transcriptionEngineRaw(), whisperModelRaw(), askEngineRaw(), builtinLLMModelRaw(), assistantEnabled(),
            ollamaHost(), ollamaModelRaw(), ttsEngineRaw(), supertonicVoiceID(), qwenASRModeRaw(), qwenTTSModeRaw()};
}

// Works only on its two arguments and reads no setting, so a selection can be checked without
// being stored. The three roles are judged independently: a failing speech engine does not stop
// the voice from being checked.
AdaptiveCurrentSettingsReadiness AppSettings::adaptiveReadiness(const AdaptiveCurrentEngineSelection& selection,
                                                                const AdaptiveLocalEngineVerification& verification)
{
    AdaptiveCurrentSettingsReadiness readiness;
    // Each role runs through one if-else chain that calls this at most once, so a role adds no
    // more than one message and the messages come in the order speech, language model, voice.
    const auto unavailable = [&](AdaptiveModelRole role, const char* message) {
        readiness.unavailableRoles.insert(role);
        readiness.messages.append(QString::fromUtf8(message));
    };

    const QString& asr = selection.transcriptionEngineRaw;
    const auto asrRole = AdaptiveModelRole::speechRecognition;
    // For this engine the model variant decides, not the engine name: with the engine selected but
    // its variant missing from the cached models, speech counts as unavailable.
    if (asr == whisperEngineValue()) {
        if (!verification.cachedWhisperModels.contains(selection.whisperModelRaw))
            unavailable(asrRole, "The selected speech model is not available offline yet.");
    } else if (asr == QLatin1String("gigaamV3")) {
        if (!verification.isGigaAMVerified)
            unavailable(asrRole, "The selected GigaAM speech model is not verified locally.");
    } else if (asr == QLatin1String("nemotron35")) {
        if (!verification.isNemotronInstalled)
            unavailable(asrRole, "The selected streaming speech model is not installed locally.");
    } else if (asr == QLatin1String("appleSpeech")) {
        if (!verification.isAppleSpeechAvailable)
            unavailable(asrRole, "System speech is not available on this computer.");
    } else if (asr == QLatin1String("qwen3asr")) {
        if (!verification.isQwenASRVerified)
            unavailable(asrRole, "The selected external speech engine could not be verified.");
    } else {
        // Empty text ends up here too, so a selection without an engine is reported rather than
        // passed as ready.
        unavailable(asrRole, "The selected speech engine is not supported by this build.");
    }

    // With the assistant off the language model is not needed, so a missing model adds neither a
    // role nor a message.
    if (selection.assistantEnabled) {
        const QString& engine = selection.askEngineRaw;
        const auto llmRole = AdaptiveModelRole::languageModel;
        if (engine == QLatin1String("builtin")) {
            if (!verification.cachedBuiltinLLMModels.contains(selection.builtinLLMModelRaw))
                unavailable(llmRole, "The selected built-in AI model is not available offline yet.");
        } else if (engine == QLatin1String("auto") || engine == QLatin1String("ollama")) {
            // These two values are refused whatever the verification found; retireLegacyAskEngine
            // moves them to the built-in engine when the store is next created.
            unavailable(llmRole, "This legacy external AI setting must be migrated to Quillmarsh's built-in engine.");
        } else {
            unavailable(llmRole, "The selected AI engine could not be verified offline.");
        }
    }

    const QString& voice = selection.ttsEngineRaw;
    const auto ttsRole = AdaptiveModelRole::textToSpeech;
    if (voice == QLatin1String("system")) {
        // The system voice is always there.
    } else if (voice == QLatin1String("supertonic")) {
        if (!verification.verifiedSupertonicVoiceIDs.contains(selection.supertonicVoiceID))
            unavailable(ttsRole, "The selected neural voice is not verified locally.");
    } else if (voice == QLatin1String("qwen3tts")) {
        if (!verification.isQwenTTSVerified)
            unavailable(ttsRole, "The optional Qwen voice model could not be verified locally.");
    } else {
        unavailable(ttsRole, "The selected voice engine could not be verified offline.");
    }
    return readiness;
}

bool AppSettings::adaptiveProfileNeedsRescan(const QString& hardwareFingerprint) const
{
    // All three facts must hold to skip the rescan. A completed profile stored under schema 6
    // needs one even on unchanged hardware, unless reconcileProfile has brought it forward.
    return !(adaptiveSetupInstallCompleted() && adaptiveSetupSchemaVersion() == currentSchemaVersion
             && adaptiveSetupHardwareFingerprint() == hardwareFingerprint);
}

bool AppSettings::hasVerifiedProfile(const AdaptiveSetupPlanSettings& plan) const
{
    // True only for the step from 6 to the current schema. With 6 stored, a plan at 7 and equal
    // fingerprints it holds; once reconcileProfile has written 7 it is false, so the same profile
    // is not reconciled twice.
    return SettingsKeys::onboardingDone.read(*m_defaults) && adaptiveSetupInstallCompleted()
           && adaptiveSetupSchemaVersion() == 6 && plan.schemaVersion == currentSchemaVersion
           && adaptiveSetupHardwareFingerprint() == plan.hardwareFingerprint;
}

bool AppSettings::reconcileProfile(const AdaptiveSetupPlanSettings& plan)
{
    // Nothing is written unless the whole check passes, so a false result leaves the settings as
    // they were.
    if (!hasVerifiedProfile(plan))
        return false;
    // The engines in use become the preferences and are marked as manual, so moving to the new
    // schema does not swap a working model for the plan's recommendation. Only the plan's
    // description of the machine is taken over below.
    syncPreferredModelsFromEngines();
    setAdaptiveSetupSchemaVersion(plan.schemaVersion);
    setAdaptiveSetupHardwareFingerprint(plan.hardwareFingerprint);
    setAdaptiveSetupTierRaw(plan.tierRaw);
    setAdaptiveContextTokens(plan.contextTokens);
    setAdaptiveSetupInstallCompleted(true);
    return true;
}

void AppSettings::syncPreferredModelsFromEngines()
{
    const bool whisper = transcriptionEngineRaw() == whisperEngineValue();
    // The engine name alone would lose the variant, so a Whisper-family choice is stored as its
    // variant. Any other engine is stored by its own name: "gigaamV3" stays "gigaamV3".
    // applyEngineForRole reads both forms back.
    setAdaptivePreferredASRModelRaw(whisper ? whisperModelRaw() : transcriptionEngineRaw());
    setAdaptivePreferredLLMModelRaw(builtinLLMModelRaw());
    setAdaptivePreferredTTSModelRaw(ttsEngineRaw());
    setAdaptiveASRManualOverride(true);
    setAdaptiveLLMManualOverride(true);
    setAdaptiveTTSManualOverride(true);
}

AdaptivePreferenceSnapshot AppSettings::adaptivePreferenceSnapshot() const
{
    // The role set starts empty; the three stored flags become membership in it, which is the form
    // a plan works on.
    AdaptivePreferenceSnapshot snapshot{adaptivePreferredASRModelRaw(), adaptivePreferredLLMModelRaw(),
                                        adaptivePreferredTTSModelRaw(), {}};
    if (adaptiveASRManualOverride())
        snapshot.manualOverrideRoles.insert(AdaptiveModelRole::speechRecognition);
    if (adaptiveLLMManualOverride())
        snapshot.manualOverrideRoles.insert(AdaptiveModelRole::languageModel);
    if (adaptiveTTSManualOverride())
        snapshot.manualOverrideRoles.insert(AdaptiveModelRole::textToSpeech);
    return snapshot;
}

void AppSettings::clearManualModelOverrides()
{
    setAdaptiveASRManualOverride(false);
    setAdaptiveLLMManualOverride(false);
    setAdaptiveTTSManualOverride(false);
    // Leaving 0 here matters: at 0 the next applyAdaptivePlan would run adoptLegacyManualChoices,
    // which could set again the very flags just cleared. A version other than 0 is left alone.
    if (adaptiveSetupSchemaVersion() == 0)
        setAdaptiveSetupSchemaVersion(currentSchemaVersion);
    // Makes adaptiveProfileNeedsRescan true until an install is confirmed again.
    setAdaptiveSetupInstallCompleted(false);
}

// An install that predates the adaptive setup: the engines the user had set
// count as chosen by hand, so the first plan does not replace them.
void AppSettings::adoptLegacyManualChoices()
{
    // Adoption itself does not advance the version, so it may run several times before the first
    // plan. Once a plan has stored its own version, flags the user has since released are not set
    // again.
    if (adaptiveSetupSchemaVersion() != 0)
        return;
    // The roles are worked out from the names of the stored keys, not from the values, since
    // reading a property would also give an answer for a key that was never written.
    const AdaptiveModelRoles roles = manualRolesFromLegacyDefaults(m_defaults->keys());
    if (roles.contains(AdaptiveModelRole::speechRecognition)) {
        setAdaptiveASRManualOverride(true);
        const bool whisper = transcriptionEngineRaw() == whisperEngineValue();
        setAdaptivePreferredASRModelRaw(whisper ? whisperModelRaw() : transcriptionEngineRaw());
    }
    if (roles.contains(AdaptiveModelRole::languageModel)) {
        // With another assistant engine the engine name itself becomes the preference, because the
        // built-in model id does not describe what the user ran.
        const bool builtin = askEngineRaw() == QLatin1String("builtin");
        // An earlier version's untouched default is left to the plan.
        if (!(builtin && isEarlierDefaultLanguageModel(builtinLLMModelRaw()))) {
            setAdaptiveLLMManualOverride(true);
            setAdaptivePreferredLLMModelRaw(builtin ? builtinLLMModelRaw() : askEngineRaw());
        }
    }
    if (roles.contains(AdaptiveModelRole::textToSpeech)) {
        setAdaptiveTTSManualOverride(true);
        setAdaptivePreferredTTSModelRaw(ttsEngineRaw());
    }
}

AdaptivePreferenceApplyResult AppSettings::applyAdaptivePlan(const AdaptiveSetupPlanSettings& plan)
{
    // Must come before the snapshot. Taken earlier, the snapshot would lack the adopted flags, and
    // the plan would replace engines the user had set before the adaptive setup existed.
    adoptLegacyManualChoices();
    const AdaptivePreferenceSnapshot before = adaptivePreferenceSnapshot();
    // The plan merges its recommendation with the snapshot without touching the store; the result
    // then decides both the preferences and which engines may be switched.
    const AdaptivePreferenceSnapshot after = plan.applyingPreferences(before);

    setAdaptivePreferredASRModelRaw(after.preferredASRModelID);
    setAdaptivePreferredLLMModelRaw(after.preferredLLMModelID);
    setAdaptivePreferredTTSModelRaw(after.preferredTTSModelID);

    const AdaptiveModelRoles& manual = after.manualOverrideRoles;
    // A speech value may name an engine (the system recogniser) rather than a
    // Whisper-family variant; that engine is selected and the variant kept.
    if (!manual.contains(AdaptiveModelRole::speechRecognition))
        applyEngineForRole(after.preferredASRModelID, AdaptiveModelRole::speechRecognition);
    if (!manual.contains(AdaptiveModelRole::languageModel)) {
        setBuiltinLLMModelRaw(after.preferredLLMModelID);
        setAskEngineRaw(QStringLiteral("builtin"));
        // An Ollama model left behind would make retireLegacyAskEngine act at the next start, even
        // with the built-in engine selected, and that resets the language-model override and the
        // completed flag.
        setOllamaModelRaw(QString());
    }
    if (!manual.contains(AdaptiveModelRole::textToSpeech)) {
        const QString voice = after.preferredTTSModelID;
        setTtsEngineRaw(voice.isEmpty() ? QStringLiteral("system") : voice);
    }

    setAdaptiveSetupSchemaVersion(plan.schemaVersion);
    setAdaptiveSetupHardwareFingerprint(plan.hardwareFingerprint);
    setAdaptiveSetupTierRaw(plan.tierRaw);
    setAdaptiveContextTokens(plan.contextTokens);
    // The plan is only chosen at this point, not installed. matchesAdaptiveSettingsState sets the
    // flag once the install for this same plan is done.
    setAdaptiveSetupInstallCompleted(false);

    AdaptiveModelRoles changed;
    for (AdaptiveModelRole role : allRoles) {
        // Compares preferred models, not engines, and "before" already includes adopted choices,
        // so adoption alone does not show up as a change.
        if (before.modelID(role) != after.modelID(role))
            changed.insert(role);
    }
    return {before, after, changed};
}

// More than a query: a match also records the install as completed. If another plan was applied
// while the install ran, version or fingerprint can differ; the result is then false and the flag
// keeps its value.
bool AppSettings::matchesAdaptiveSettingsState(const AdaptiveSetupPlanSettings& plan)
{
    if (adaptiveSetupSchemaVersion() != plan.schemaVersion
        || adaptiveSetupHardwareFingerprint() != plan.hardwareFingerprint)
        return false;
    setAdaptiveSetupInstallCompleted(true);
    return true;
}

AdaptiveSetupSettingsState AppSettings::captureAdaptiveSettingsState() const
{
    // Matched by position, as in currentEngineSelection. restoreAdaptiveSettingsState writes back
    // this same set of values, so a setting added to the rollback has to be added in both places,
    // or a rollback would leave its newer value in force.
    return {adaptiveSetupSchemaVersion(),
            adaptiveSetupInstallCompleted(),
            adaptiveSetupHardwareFingerprint(),
            adaptiveSetupTierRaw(),
            adaptiveContextTokens(),
            adaptivePreferredASRModelRaw(),
            adaptivePreferredLLMModelRaw(),
            adaptivePreferredTTSModelRaw(),
            adaptiveASRManualOverride(),
            adaptiveLLMManualOverride(),
            adaptiveTTSManualOverride(),
            transcriptionEngineRaw(),
            whisperModelRaw(),
            askEngineRaw(),
            builtinLLMModelRaw(),
            ollamaModelRaw(),
            ttsEngineRaw(),
            assistantEnabled(),
            qwenSpeechPackEnabled(),
            qwenASRModeRaw(),
            qwenTTSModeRaw()};
}

void AppSettings::restoreAdaptiveSettingsState(const AdaptiveSetupSettingsState& state)
{
    // The values go back one key at a time, so code that reads in between can see old and new
    // settings mixed.
    setAdaptiveSetupSchemaVersion(state.schemaVersion);
    setAdaptiveSetupInstallCompleted(state.installCompleted);
    setAdaptiveSetupHardwareFingerprint(state.hardwareFingerprint);
    setAdaptiveSetupTierRaw(state.tierRaw);
    setAdaptiveContextTokens(state.contextTokens);
    setAdaptivePreferredASRModelRaw(state.preferredASRModelRaw);
    setAdaptivePreferredLLMModelRaw(state.preferredLLMModelRaw);
    setAdaptivePreferredTTSModelRaw(state.preferredTTSModelRaw);
    setAdaptiveASRManualOverride(state.asrManualOverride);
    setAdaptiveLLMManualOverride(state.llmManualOverride);
    setAdaptiveTTSManualOverride(state.ttsManualOverride);
    setTranscriptionEngineRaw(state.transcriptionEngineRaw);
    setWhisperModelRaw(state.whisperModelRaw);
    setAskEngineRaw(state.askEngineRaw);
    setBuiltinLLMModelRaw(state.builtinLLMModelRaw);
    setOllamaModelRaw(state.ollamaModelRaw);
    setTtsEngineRaw(state.ttsEngineRaw);
    // Written straight to its key; the effects of the switch follow in the last step, when the
    // engine and model settings are already back.
    SettingsKeys::assistantEnabled.write(*m_defaults, state.assistantEnabled);
    setQwenSpeechPackEnabled(state.qwenSpeechPackEnabled);
    setQwenASRModeRaw(state.qwenASRModeRaw);
    setQwenTTSModeRaw(state.qwenTTSModeRaw);
    applyAssistantSwitch(assistantEnabled());
}

// Only engine and model keys change. The preferences and manual flags stay as they are, so
// declining a model is not recorded as a choice by hand and a later plan can still set these
// roles.
void AppSettings::keepEnginesOfDeclinedRoles(const AdaptiveModelRoles& declined, const QString& plannedLanguageModel)
{
    if (declined.contains(AdaptiveModelRole::textToSpeech))
        setTtsEngineRaw(QStringLiteral("system"));
    // A declined speech model leaves speech to the system engine, which the
    // decline required to be installed.
    if (declined.contains(AdaptiveModelRole::speechRecognition))
        setTranscriptionEngineRaw(rawValue(TranscriptionEngineKind::appleSpeech));
    // The chat's offer and Models & Quality then name the model, and the
    // size, the first run offered.
    if (declined.contains(AdaptiveModelRole::languageModel) && !plannedLanguageModel.isEmpty())
        setBuiltinLLMModelRaw(plannedLanguageModel);
}

void AppSettings::applyEngineForRole(const QString& model, AdaptiveModelRole role)
{
    switch (role) {
    case AdaptiveModelRole::speechRecognition:
        // Both spellings are stored as "gigaamV3", the only one adaptiveReadiness recognises.
        if (model == QLatin1String("gigaamV3") || model == QLatin1String("gigaam-v3")) {
            setTranscriptionEngineRaw(QStringLiteral("gigaamV3"));
        } else if (transcriptionEngineKindFromRaw(model)) {
            // The Whisper variant is left untouched, so switching back to that engine finds the
            // earlier variant. Empty text matches no branch that writes, and the speech engine
            // stays as it was.
            setTranscriptionEngineRaw(model);
        } else if (!model.isEmpty()) {
            // Any other text names a Whisper-family model variant.
            setTranscriptionEngineRaw(whisperEngineValue());
            setWhisperModelRaw(model);
        }
        break;
    case AdaptiveModelRole::languageModel:
        // An id the language-model role does not know leaves the current engine and model in
        // place. Empty text is sorted out first, so the role is not asked about it.
        if (model.isEmpty() || !m_roles.languageModel->isBuiltinModel(model))
            break;
        setBuiltinLLMModelRaw(model);
        setAskEngineRaw(QStringLiteral("builtin"));
        setOllamaModelRaw(QString());
        break;
    case AdaptiveModelRole::textToSpeech:
        // Unlike the other two roles, an empty value does change something here: the voice falls
        // back to the system engine, which needs no download.
        setTtsEngineRaw(model.isEmpty() ? QStringLiteral("system") : model);
        break;
    }
}

void AppSettings::applyManualModelChoice(const QString& model, AdaptiveModelRole role)
{
    // Picks the lighter Qwen mode on small machines: 16 GiB gives "fast" and "live", 32 GiB or
    // more gives "studio" and "quality".
    const bool lowMemory = physicalMemoryBytes() < lowMemoryLimit;
    // The mode is stored before applyEngineForRole selects the engine, so code that reacts to the
    // new engine already reads the mode that goes with it.
    if (model == QLatin1String("qwen3tts")) {
        setQwenTTSModeRaw(lowMemory ? QStringLiteral("fast") : QStringLiteral("studio"));
        sendChangeNotification();
    }
    if (model == QLatin1String("qwen3asr")) {
        setQwenASRModeRaw(lowMemory ? QStringLiteral("live") : QStringLiteral("quality"));
        sendChangeNotification();
    }
    applyEngineForRole(model, role);
    // The flag is what protects the choice: applyAdaptivePlan skips the engine of a role marked
    // here until applyDecision or clearManualModelOverrides releases it.
    switch (role) {
    case AdaptiveModelRole::speechRecognition:
        setAdaptivePreferredASRModelRaw(model);
        setAdaptiveASRManualOverride(true);
        break;
    case AdaptiveModelRole::languageModel:
        setAdaptivePreferredLLMModelRaw(model);
        setAdaptiveLLMManualOverride(true);
        break;
    case AdaptiveModelRole::textToSpeech:
        setAdaptivePreferredTTSModelRaw(model);
        setAdaptiveTTSManualOverride(true);
        break;
    }
}

void AppSettings::applyDecision(AdaptiveModelRole role, const std::optional<AdaptiveSetupPlanSettings>& plan)
{
    // Releasing the role comes first and happens even without a plan. In that case its engine and
    // preference stay in use until a later plan replaces them.
    switch (role) {
    case AdaptiveModelRole::speechRecognition:
        setAdaptiveASRManualOverride(false);
        break;
    case AdaptiveModelRole::languageModel:
        setAdaptiveLLMManualOverride(false);
        break;
    case AdaptiveModelRole::textToSpeech:
        setAdaptiveTTSManualOverride(false);
        break;
    }
    if (!plan)
        return;
    const QString value = plan->preferenceValue(role);
    switch (role) {
    case AdaptiveModelRole::speechRecognition:
        setAdaptivePreferredASRModelRaw(value);
        break;
    case AdaptiveModelRole::languageModel:
        setAdaptivePreferredLLMModelRaw(value);
        break;
    case AdaptiveModelRole::textToSpeech:
        setAdaptivePreferredTTSModelRaw(value);
        break;
    }
    // An empty recommendation leaves the speech engine or the language model as it is, but sets
    // the voice to "system".
    applyEngineForRole(value, role);
    if (role != AdaptiveModelRole::textToSpeech)
        return;
    // Back on the recommendation, the voice may move to a verified Qwen voice;
    // that check talks to the speech server and is not waited for.
    QPointer<AppSettings> self(this);
    // The guarded pointer is tested twice, since the store may be destroyed before the posted call
    // runs and again before the speech server answers.
    postToMainThread([self] {
        if (!self)
            return;
        reapplyQwenVoicePreference(*self, [self](bool ready) {
            if (self)
                self->preferVerifiedQwenVoice(ready);
        });
    });
}

bool AppSettings::preferVerifiedQwenVoice(bool voiceVerified)
{
    // Runs before the override is read, so a voice set before the adaptive setup existed counts as
    // chosen by hand and is not replaced.
    adoptLegacyManualChoices();
    // The state is read when the answer arrives, not when the check began. If the user picks a
    // voice by hand or turns the speech pack off in the meantime, the late answer changes nothing.
    if (!voiceVerified || adaptiveTTSManualOverride() || ttsEngineRaw() == QLatin1String("qwen3tts")
        || !qwenSpeechPackEnabled())
        return false;
    // The manual flag stays off, so the voice still follows the recommendation and a later plan
    // may change it.
    setAdaptivePreferredTTSModelRaw(QStringLiteral("qwen3tts"));
    setTtsEngineRaw(QStringLiteral("qwen3tts"));
    QuillmarshLog::app.info(QStringLiteral("Voice: Qwen3-TTS pack verified — Auto now prefers Qwen3-TTS."));
    return true;
}

void reapplyQwenVoicePreference(AppSettings& settings, std::function<void(bool ready)> done)
{
    const bool consent = settings.qwenVoiceCloneConsent();
    if (!settings.qwenSpeechPackEnabled()) {
        // Here the callback runs before the function returns, so a caller must have its own state
        // ready before calling.
        done(false);
        return;
    }
    VoiceControl& voice = *settings.roles().voice;
    // The reference is looked up only after consent; without consent or a usable reference the
    // check asks for the preset-voice model instead of failing.
    const bool clonedVoice = consent && voice.hasUsableVoiceReference(consent);
    voice.modelReady(clonedVoice, std::move(done));
}

} // namespace qm
