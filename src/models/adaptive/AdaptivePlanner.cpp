// SPDX-License-Identifier: GPL-3.0-or-later
// The planner: from one hardware snapshot to one model per role. Pure: the
// same snapshot, installed set, runtime flag and engine availability always
// give the same plan.
#include "models/adaptive/AdaptiveModelCombination.h"
#include "models/adaptive/AdaptiveSetupPlan.h"

namespace qm {

namespace {

using ID = AdaptiveModelID;

// Turns a hardware snapshot into a setup plan. Physical memory picks a tier row, whose speech and
// language lists are run through the admission checks, while voices come from one list shared by
// all tiers. chooseModelCombination then gives up the voice, the better speech model and the
// better language model, in that order, until the set fits on the disk. planForHardware copies the
// outcome into the plan and adds a fallback voice where one is needed.
constexpr quint64 gib = 1'073'741'824ULL;

// One memory tier: the least physical memory it takes, the context size it grants, and its speech
// and language candidates, best first. The order within the lists is the planner's only statement
// of preference.
struct TierRow {
    AdaptiveHardwareTier tier;
    quint64 minimumMemory;
    int contextTokens;
    std::vector<ID> speech;
    std::vector<ID> language;
};

// From the top: the first row whose memory the computer has. Every speech
// list ends with the system recogniser, which needs neither memory nor disk,
// so a computer that runs no other speech engine still gets speech.
const std::vector<TierRow>& tierRows()
{
    // Built once and never changed, so tierFor can hand out references to its rows. The rows must
    // run from the largest minimum to the smallest, because the first match wins.
    static const std::vector<TierRow> rows = [] {
        const std::vector<ID> largeSpeech{ID::whisperLargeV3Turbo632MB, ID::whisperSmall216MB, ID::systemSpeech};
        const std::vector<ID> allLanguage{ID::qwen3_8_27B4Bit, ID::gemma4_12B4Bit, ID::gemma4E4B4Bit,
                                          ID::gemma4E2B4Bit};
        return std::vector<TierRow>{
            {AdaptiveHardwareTier::max64, 64 * gib, 65'536, largeSpeech, allLanguage},
            {AdaptiveHardwareTier::studio48, 48 * gib, 32'768, largeSpeech, allLanguage},
            {AdaptiveHardwareTier::pro32, 32 * gib, 16'384, largeSpeech, allLanguage},
            {AdaptiveHardwareTier::performance24, 24 * gib, 16'384, largeSpeech,
             {ID::gemma4_12B4Bit, ID::gemma4E4B4Bit, ID::gemma4E2B4Bit}},
            {AdaptiveHardwareTier::balanced16, 16 * gib, 8'192, largeSpeech, {ID::gemma4E4B4Bit, ID::gemma4E2B4Bit}},
            {AdaptiveHardwareTier::edge8, 0, 4'096, {ID::whisperSmall216MB, ID::systemSpeech}, {ID::gemma4E2B4Bit}},
        };
    }();
    return rows;
}

const TierRow& tierFor(quint64 physicalMemoryBytes)
{
    // A computer with 20 GiB fails the 24 GiB row and takes balanced16 with 8'192 context tokens.
    // Memory reported even slightly below a minimum falls to the next row down.
    for (const TierRow& row : tierRows()) {
        if (physicalMemoryBytes >= row.minimumMemory)
            return row;
    }
    // The last row's minimum is 0, so the loop has already returned by here; this line only gives
    // every path a result.
    return tierRows().back();
}

const std::vector<ID>& voiceCandidates()
{
    // Best first, since firstAdmittedVoice stops at the first one that is admitted.
    static const std::vector<ID> ids{ID::qwen3TTS17B, ID::qwen3TTS06B, ID::supertonic3};
    return ids;
}

// The admitted decisions in list order, or the last one alone when none is.
std::vector<AdaptiveModelDecision> keptCandidates(const std::vector<AdaptiveModelDecision>& decisions)
{
    std::vector<AdaptiveModelDecision> kept;
    for (const AdaptiveModelDecision& decision : decisions) {
        if (decision.isAdmitted())
            kept.push_back(decision);
    }
    // Keeping one refused decision means a role is never left empty, and its failures travel into
    // the plan to show what is missing. With candidates A and B both refused, only B is kept. An
    // empty input stays empty.
    if (kept.empty() && !decisions.empty())
        kept.push_back(decisions.back());
    return kept;
}

std::optional<AdaptiveModelDecision> firstAdmittedVoice(const MacHardwareSnapshot& hardware,
                                                        const AdaptiveModelIDs& installed,
                                                        const AdaptiveEngineAvailability& availability)
{
    // Every tier walks the same list, so only admission decides: a computer refused both studio
    // voices can still get supertonic3, and one refused all three gets no voice.
    for (ID id : voiceCandidates()) {
        if (auto decision = admittedDecision(id, hardware, installed, availability))
            return decision;
    }
    return std::nullopt;
}

// The studio voices run on the speech server; until its runtime is verified
// the instant voice stands in, when it is admitted itself.
std::optional<AdaptiveModelDecision> fallbackVoice(const std::optional<AdaptiveModelDecision>& voice,
                                                   const MacHardwareSnapshot& hardware,
                                                   const AdaptiveModelIDs& installed, bool isSpeechRuntimeVerified,
                                                   bool keepFallbackVoiceOut,
                                                   const AdaptiveEngineAvailability& availability)
{
    // A fallback is needed only for a chosen voice that runs on the speech server while that
    // server is unverified. A plan without a voice, or with supertonic3 already chosen, gets none,
    // and keepFallbackVoiceOut suppresses it in every case.
    if (!voice || voice->model.runtime != AdaptiveModelRuntime::mlxAudioSidecar || isSpeechRuntimeVerified
        || keepFallbackVoiceOut)
        return std::nullopt;
    return admittedDecision(ID::supertonic3, hardware, installed, availability);
}

} // namespace

AdaptiveModelCombination chooseModelCombination(const std::vector<AdaptiveModelDecision>& speech,
                                                const std::vector<AdaptiveModelDecision>& language,
                                                const std::optional<AdaptiveModelDecision>& voice,
                                                const MacHardwareSnapshot& hardware,
                                                const AdaptiveModelIDs& installed)
{
    const std::vector<AdaptiveModelDecision> keptSpeech = keptCandidates(speech);
    const std::vector<AdaptiveModelDecision> keptLanguage = keptCandidates(language);
    std::vector<std::optional<AdaptiveModelDecision>> voiceOptions;
    if (voice)
        voiceOptions.push_back(voice);
    // The option of no voice comes last, so it is tried only after the voice has failed to fit.
    // When no voice was admitted, it is the only option and each pair is tried once.
    voiceOptions.push_back(std::nullopt);

    // The nesting is the order of sacrifice: the innermost choice changes first and is given up
    // first. With languages L1 and L2, speech models S1 and S2 and a voice, the tries run L1 S1
    // with voice, L1 S1 without, L1 S2 with voice, L1 S2 without, and only then L2: eight at most.
    for (const AdaptiveModelDecision& languageModel : keptLanguage) {
        for (const AdaptiveModelDecision& speechModel : keptSpeech) {
            for (const std::optional<AdaptiveModelDecision>& voiceOption : voiceOptions) {
                std::vector<AdaptiveModelDecision> chosen{speechModel, languageModel};
                if (voiceOption)
                    chosen.push_back(*voiceOption);
                // The set is measured as a whole, because the headroom is counted once for all its
                // models; adding up the separate requirements would count it for each model.
                // Refused candidates add no bytes.
                const AdaptivePlanDiskAdmission disk = planDiskAdmission(chosen, hardware, installed);
                if (disk.fits())
                    return {speechModel, languageModel, voiceOption, disk};
            }
        }
    }
    // Both kept lists must have an element here, which holds because keptCandidates returns at
    // least one for a non-empty input; back() on an empty list is undefined.
    const AdaptiveModelDecision& lastSpeech = keptSpeech.back();
    const AdaptiveModelDecision& lastLanguage = keptLanguage.back();
    // The loop has already tried this same pair without a voice and found it too large, so the
    // returned admission reports that it does not fit. Callers must check diskAdmission.fits()
    // before they rely on the combination.
    return {lastSpeech, lastLanguage, std::nullopt,
            planDiskAdmission({lastSpeech, lastLanguage}, hardware, installed)};
}

AdaptiveSetupPlan planForHardware(const MacHardwareSnapshot& hardware, const AdaptiveModelIDs& installed,
                                  bool isSpeechRuntimeVerified, bool keepFallbackVoiceOut,
                                  const AdaptiveEngineAvailability& availability)
{
    // The row sets the candidates and the context size only; each model must still pass its own
    // admission check against the same hardware.
    const TierRow& row = tierFor(hardware.physicalMemoryBytes);
    const AdaptiveModelCombination combination =
        chooseModelCombination(adaptiveDecisions(row.speech, hardware, installed, availability),
                               adaptiveDecisions(row.language, hardware, installed, availability),
                               firstAdmittedVoice(hardware, installed, availability), hardware, installed);

    AdaptiveSetupPlan plan;
    plan.schemaVersion = AdaptiveSetupPlan::currentSchemaVersion;
    plan.tier = row.tier;
    plan.hardwareFingerprint = hardware.fingerprint();
    plan.whisperModel = combination.speech;
    plan.languageModel = combination.language;
    plan.textToSpeechModel = combination.voice;
    // Chosen after the combination, because it depends on which voice survived the disk check. If
    // the voice was dropped for space, there is no fallback either.
    plan.fallbackTextToSpeechModel = fallbackVoice(combination.voice, hardware, installed, isSpeechRuntimeVerified,
                                                   keepFallbackVoiceOut, availability);
    plan.contextTokens = row.contextTokens;
    // These figures cover the chosen speech model, language model and voice, as measured before
    // the fallback voice was picked.
    plan.diskAdmission = combination.diskAdmission;
    return plan;
}

} // namespace qm
