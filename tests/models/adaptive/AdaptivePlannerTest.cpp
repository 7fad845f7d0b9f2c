// SPDX-License-Identifier: GPL-3.0-or-later
#include "AdaptiveTestHardware.h"

#include "models/adaptive/AdaptiveModelCombination.h"
#include "models/adaptive/AdaptiveSetupPlan.h"
#include "models/adaptive/LinuxEngineAvailability.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using ID = AdaptiveModelID;
using Tier = AdaptiveHardwareTier;
using test::appleSilicon;
using test::gib;
using test::linuxPc;

// Equals 10 GiB (10 * 1024^3 bytes). The expected disk figures below include it once, even where
// there is nothing to download.
constexpr qint64 headroom = 10'737'418'240;

const AllEnginesAvailable everything{};
// With no pinned voice files, plans judged by this one are expected to hold no voice at all,
// however much disk is free.
const LinuxEngineAvailability linuxToday{{.systemSpeechModelPresent = true, .languageModelPinned = true}};
const LinuxEngineAvailability linuxWithVoice{
    {.supertonicPinned = true, .systemSpeechModelPresent = true, .languageModelPinned = true}};
// Lacks the recogniser's model, so speech is expected to be refused while the language model is
// still judged by memory and disk.
const LinuxEngineAvailability linuxWithoutSpeech{{.languageModelPinned = true}};

// Turns an absent decision into an empty optional, so one comparison checks both that a voice is
// present and which one it is.
std::optional<ID> idOf(const std::optional<AdaptiveModelDecision>& decision)
{
    return decision ? std::optional(decision->model.id) : std::nullopt;
}

// The rows fill this struct by position, so a new or moved field shifts the values after it in
// each row of both tables.
struct PlanCase {
    const char* name;
    // Not owned and dereferenced without a check: a row must point at one of the constants above,
    // which outlive the tests.
    const AdaptiveEngineAvailability* availability;
    MacHardwareSnapshot hardware;
    AdaptiveModelIDs installed;
    // When true, the plan is expected to carry no fallback voice, since the speech server can
    // already run the studio voice.
    bool runtimeVerified;
    Tier tier;
    int contextTokens;
    ID speech;
    // Kept apart from the model because a plan names one even when it refuses it: at 4 GiB the
    // language model is still gemma4E2B4Bit, with admitted false.
    bool speechAdmitted;
    ID language;
    bool languageAdmitted;
    // Empty means the plan must hold no voice, not that the voice goes unchecked.
    std::optional<ID> voice;
    std::optional<ID> fallbackVoice;
    // The download bytes of the admitted models not yet installed, plus the headroom. A refused
    // model, an installed one and the system recogniser add nothing, and neither does the fallback
    // voice.
    qint64 requiredDisk;
};

// Builds the plan from the row's inputs and checks it field by field, then builds it a second time
// to compare the two whole. The last planner flag stays false here; a test of its own covers it.
void expectPlan(const PlanCase& c)
{
    SCOPED_TRACE(c.name);
    const AdaptiveSetupPlan plan = planForHardware(c.hardware, c.installed, c.runtimeVerified, false, *c.availability);
    EXPECT_EQ(plan.schemaVersion, 7);
    EXPECT_EQ(plan.tier, c.tier);
    EXPECT_EQ(plan.contextTokens, c.contextTokens);
    EXPECT_EQ(plan.hardwareFingerprint, c.hardware.fingerprint());
    EXPECT_EQ(plan.whisperModel.model.id, c.speech);
    EXPECT_EQ(plan.whisperModel.isAdmitted(), c.speechAdmitted);
    EXPECT_EQ(plan.languageModel.model.id, c.language);
    EXPECT_EQ(plan.languageModel.isAdmitted(), c.languageAdmitted);
    EXPECT_EQ(idOf(plan.textToSpeechModel), c.voice);
    EXPECT_EQ(idOf(plan.fallbackTextToSpeechModel), c.fallbackVoice);
    EXPECT_EQ(plan.diskAdmission.requiredFreeDiskBytes, c.requiredDisk);
    // A negative free-space reading is expected to show up in the plan as zero.
    EXPECT_EQ(plan.diskAdmission.availableFreeDiskBytes, std::max<qint64>(c.hardware.freeDiskBytes, 0));
    // The same inputs always give the same plan.
    EXPECT_EQ(plan, planForHardware(c.hardware, c.installed, c.runtimeVerified, false, *c.availability));
}

// Judged on hardware alone, as on the computer the catalog was made for.
TEST(AdaptivePlanner, EveryEngineAvailable)
{
    // Together 19,735,673,666 bytes, or 30,473,091,906 with the headroom. Without the voice the
    // sum is 27,392,950,368, which is why 28,000,000,000 free bytes keep the two larger models and
    // lose the voice.
    constexpr qint64 large27B = 16'081'490'933, whisperLarge = 574'041'195, voice17B = 3'080'141'538;
    // Varies the free disk alone, so a difference between these rows cannot come from memory or
    // GPU.
    const auto studio = [](qint64 freeDisk) { return appleSilicon(36 * gib, 27 * gib, freeDisk); };
    const PlanCase cases[] = {
        {"36 GiB, 27 GiB GPU, 200 GB free", &everything, studio(200'000'000'000), {}, false, Tier::pro32, 16'384,
         ID::whisperLargeV3Turbo632MB, true, ID::qwen3_8_27B4Bit, true, ID::qwen3TTS17B, ID::supertonic3,
         large27B + whisperLarge + voice17B + headroom},
        {"the speech server's runtime verified: no fallback voice", &everything, studio(200'000'000'000), {}, true,
         Tier::pro32, 16'384, ID::whisperLargeV3Turbo632MB, true, ID::qwen3_8_27B4Bit, true, ID::qwen3TTS17B,
         std::nullopt, 30'473'091'906},
        {"28,000,000,000 bytes free: the voice goes first", &everything, studio(28'000'000'000), {}, false, Tier::pro32,
         16'384, ID::whisperLargeV3Turbo632MB, true, ID::qwen3_8_27B4Bit, true, std::nullopt, std::nullopt,
         27'392'950'368},
        {"an installed voice takes no room and stays", &everything, studio(28'000'000'000), {ID::qwen3TTS17B}, false,
         Tier::pro32, 16'384, ID::whisperLargeV3Turbo632MB, true, ID::qwen3_8_27B4Bit, true, ID::qwen3TTS17B,
         ID::supertonic3, 27'392'950'368},
        {"everything installed downloads nothing but keeps the headroom", &everything, studio(28'000'000'000),
         {ID::whisperLargeV3Turbo632MB, ID::qwen3_8_27B4Bit, ID::qwen3TTS17B}, false, Tier::pro32, 16'384,
         ID::whisperLargeV3Turbo632MB, true, ID::qwen3_8_27B4Bit, true, ID::qwen3TTS17B, ID::supertonic3, headroom},
        {"an Intel build with 16 GiB exactly runs the language model too", &everything,
         test::hardware(MacHardwareSnapshot::Architecture::x86_64, 16 * gib, 4 * gib, 200'000'000'000), {}, false,
         Tier::balanced16, 8'192, ID::whisperLargeV3Turbo632MB, true, ID::gemma4E4B4Bit, true, ID::supertonic3,
         std::nullopt, whisperLarge + 2'489'758'112 + 401'291'751 + headroom},
        {"one byte under 16 GiB, the disk exactly the figure", &everything,
         appleSilicon(16 * gib - 1, 8 * gib, 12'609'631'318), {}, false, Tier::edge8, 4'096, ID::whisperSmall216MB,
         true, ID::gemma4E2B4Bit, true, ID::supertonic3, std::nullopt, 190'085'487 + 1'280'835'840 + 401'291'751 + headroom},
        {"128 GiB", &everything, appleSilicon(128 * gib, 96 * gib, 200'000'000'000), {}, true, Tier::max64, 65'536,
         ID::whisperLargeV3Turbo632MB, true, ID::qwen3_8_27B4Bit, true, ID::qwen3TTS17B, std::nullopt,
         30'473'091'906},
        {"4 GiB: only the system recogniser fits", &everything, appleSilicon(4 * gib, 2 * gib, 200'000'000'000), {},
         false, Tier::edge8, 4'096, ID::systemSpeech, true, ID::gemma4E2B4Bit, false, std::nullopt, std::nullopt,
         headroom},
    };
    for (const PlanCase& c : cases)
        expectPlan(c);
}

// This platform: the system recogniser, the language model by memory, and a
// voice only when this build carries its pinned files.
TEST(AdaptivePlanner, TheEnginesOfThisPlatform)
{
    // 24,000,000,000 bytes is about 22.4 GiB, below the 24 GiB at which performance24 starts, so
    // these rows land in balanced16. With 5 GB free the headroom alone does not fit: the plan then
    // names the smaller language model and refuses it.
    const PlanCase cases[] = {
        {"24,000,000,000 bytes, 70 GB free", &linuxToday, linuxPc(24'000'000'000, 70'000'000'000), {}, false,
         Tier::balanced16, 8'192, ID::systemSpeech, true, ID::gemma4E4B4Bit, true, std::nullopt, std::nullopt,
         2'489'758'112 + headroom},
        {"5 GB free: the language model is refused and the headroom is still asked", &linuxToday,
         linuxPc(24'000'000'000, 5'000'000'000), {}, false, Tier::balanced16, 8'192, ID::systemSpeech, true,
         ID::gemma4E2B4Bit, false, std::nullopt, std::nullopt, headroom},
        {"the instant voice pinned", &linuxWithVoice, linuxPc(24'000'000'000, 70'000'000'000), {}, false,
         Tier::balanced16, 8'192, ID::systemSpeech, true, ID::gemma4E4B4Bit, true, ID::supertonic3, std::nullopt,
         2'489'758'112 + 401'291'751 + headroom},
        {"the instant voice pinned but no room for it", &linuxWithVoice, linuxPc(24'000'000'000, 5'000'000'000), {},
         false, Tier::balanced16, 8'192, ID::systemSpeech, true, ID::gemma4E2B4Bit, false, std::nullopt, std::nullopt,
         headroom},
        {"no English model for the system recogniser", &linuxWithoutSpeech, linuxPc(8 * gib, 70'000'000'000), {},
         false, Tier::edge8, 4'096, ID::systemSpeech, false, ID::gemma4E2B4Bit, true, std::nullopt, std::nullopt,
         1'280'835'840 + headroom},
        {"4 GiB: too little memory for any language model", &linuxToday, linuxPc(4 * gib, 70'000'000'000), {},
         false, Tier::edge8, 4'096, ID::systemSpeech, true, ID::gemma4E2B4Bit, false, std::nullopt, std::nullopt,
         headroom},
    };
    for (const PlanCase& c : cases)
        expectPlan(c);

    // The table tells that the model was refused but not why. Here memory must be the one reason,
    // with 6 GiB asked and 4 GiB found; the size is asserted first because front() needs an
    // element.
    const AdaptiveSetupPlan small = planForHardware(linuxPc(4 * gib, 70'000'000'000), {}, false, false, linuxToday);
    ASSERT_EQ(small.languageModel.admission.failures.size(), 1u);
    EXPECT_EQ(small.languageModel.admission.failures.front(),
              AdaptiveAdmissionFailure::insufficientRAM(6 * gib, 4 * gib));
    const AdaptiveSetupPlan plan = planForHardware(linuxPc(24'000'000'000, 70'000'000'000), {}, false, false, linuxToday);
    // The system recogniser's settings value is "appleSpeech" on a Linux computer too.
    EXPECT_EQ(plan.settings().whisperModelValue, u"appleSpeech");
    EXPECT_EQ(plan.settings().languageModelValue, u"gemma4-e4b-4bit");
    EXPECT_EQ(plan.admittedDecisions().size(), 2u);
    // The installed set passed in was empty, yet the system recogniser counts as already on disk,
    // which fits its adding no download bytes.
    EXPECT_EQ(plan.modelsAlreadyOnDisk(), AdaptiveModelIDs{ID::systemSpeech});
    // The largest model has no pinned file for this platform.
    EXPECT_EQ(linuxToday.unavailableReason(AdaptiveModelSpec::spec(ID::qwen3_8_27B4Bit)),
              u"This local AI model is not available on this platform."_qs);
}

// Feeds the chooser ready-made decisions and lowers the free disk past the points where the choice
// changes.
TEST(AdaptivePlanner, TheCombinationGivesUpTheVoiceThenSpeechThenLanguage)
{
    // Each model admitted alone on 30 GB; together they ask for more.
    const MacHardwareSnapshot mac = appleSilicon(64 * gib, 48 * gib, 30'000'000'000);
    // The order of the ids matters: the preferred model comes first, and the last one is what
    // remains when nothing fits.
    const auto decisions = [&](std::vector<ID> ids) { return adaptiveDecisions(ids, mac, {}, everything); };
    const auto speech = decisions({ID::whisperLargeV3Turbo632MB, ID::whisperSmall216MB});
    const auto language = decisions({ID::qwen3_8_27B4Bit, ID::gemma4_12B4Bit});
    const auto voice = admittedDecision(ID::qwen3TTS17B, mac, {}, everything);
    ASSERT_TRUE(voice);

    // At 30,473,091,905 bytes, one short of the full set, the small speech model with the voice
    // would need 30,089,136,198 and fit, yet the voice goes first. The small speech model with the
    // 27B needs 27,008,994,660; one byte less moves to the 12B, and the large speech model and the
    // voice come back.
    const struct {
        qint64 freeDisk;
        ID speech;
        ID language;
        bool voice;
    } cases[] = {
        {30'473'091'906, ID::whisperLargeV3Turbo632MB, ID::qwen3_8_27B4Bit, true},
        {30'473'091'905, ID::whisperLargeV3Turbo632MB, ID::qwen3_8_27B4Bit, false},
        {27'392'950'367, ID::whisperSmall216MB, ID::qwen3_8_27B4Bit, false},
        {27'008'994'659, ID::whisperLargeV3Turbo632MB, ID::gemma4_12B4Bit, true},
        {1'000, ID::whisperSmall216MB, ID::gemma4_12B4Bit, false},
    };
    for (const auto& c : cases) {
        // The decisions above were made with 30 GB free and stay as they are; this copy changes
        // the free space the chooser alone sees.
        MacHardwareSnapshot disk = mac;
        disk.freeDiskBytes = c.freeDisk;
        const AdaptiveModelCombination chosen = chooseModelCombination(speech, language, voice, disk, {});
        EXPECT_EQ(chosen.speech.model.id, c.speech) << c.freeDisk;
        EXPECT_EQ(chosen.language.model.id, c.language) << c.freeDisk;
        EXPECT_EQ(chosen.voice.has_value(), c.voice) << c.freeDisk;
        // With 1,000 bytes a combination is still returned, made of the last candidates without a
        // voice, so a caller has to ask fits() before relying on it.
        EXPECT_EQ(chosen.diskAdmission.fits(), c.freeDisk > 1'000) << c.freeDisk;
    }
}

} // namespace
} // namespace qm

namespace qm {
namespace {

// Each tier starts at its memory figure exactly; a byte less is the tier below.
TEST(AdaptivePlannerTiers, EachTierStartsAtItsMemoryFigure)
{
    // performance24 and pro32 share a context of 16,384 tokens, so the context alone could not
    // tell them apart. The 16 GiB boundary is covered by the planner's table above.
    const struct {
        quint64 memory;
        AdaptiveHardwareTier tier;
        int contextTokens;
    } cases[] = {
        {24 * test::gib, AdaptiveHardwareTier::performance24, 16'384},
        {24 * test::gib - 1, AdaptiveHardwareTier::balanced16, 8'192},
        {32 * test::gib, AdaptiveHardwareTier::pro32, 16'384},
        {48 * test::gib, AdaptiveHardwareTier::studio48, 32'768},
        {48 * test::gib - 1, AdaptiveHardwareTier::pro32, 16'384},
        {64 * test::gib, AdaptiveHardwareTier::max64, 65'536},
        {64 * test::gib - 1, AdaptiveHardwareTier::studio48, 32'768},
    };
    for (const auto& c : cases) {
        // GPU memory stays at 8 GiB and the disk is ample, so the tier can follow nothing but the
        // physical memory.
        const AdaptiveSetupPlan plan =
            planForHardware(test::appleSilicon(c.memory, 8 * test::gib, 200'000'000'000), {}, false, false, everything);
        EXPECT_EQ(plan.tier, c.tier) << c.memory;
        EXPECT_EQ(plan.contextTokens, c.contextTokens) << c.memory;
    }
}

// The caller's last flag keeps the fallback voice out as a verified runtime does.
TEST(AdaptivePlannerTiers, TheLastFlagKeepsTheFallbackVoiceOut)
{
    const MacHardwareSnapshot studio = test::appleSilicon(36 * test::gib, 27 * test::gib, 200'000'000'000);
    const AdaptiveSetupPlan withFallback = planForHardware(studio, {}, false, false, everything);
    const AdaptiveSetupPlan without = planForHardware(studio, {}, false, true, everything);
    // Without this the next check could pass simply because this hardware gets no fallback at all.
    ASSERT_TRUE(withFallback.fallbackTextToSpeechModel);
    EXPECT_FALSE(without.fallbackTextToSpeechModel);
    // Compares the whole decision: the flag must leave the main voice untouched.
    EXPECT_EQ(without.textToSpeechModel, withFallback.textToSpeechModel);
}

} // namespace
} // namespace qm
