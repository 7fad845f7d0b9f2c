// SPDX-License-Identifier: GPL-3.0-or-later
#include "AdaptiveTestHardware.h"

#include "models/adaptive/AdaptiveSetupPlan.h"
#include "models/adaptive/LinuxEngineAvailability.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using ID = AdaptiveModelID;
using Role = AdaptiveModelRole;
using test::appleSilicon;
using test::gib;

// Default availability for planned(), so the Apple cases differ in hardware alone; the Linux case
// passes its own.
const AllEnginesAvailable everything{};

AdaptiveSetupPlanSettings planned(const MacHardwareSnapshot& hardware,
                                  const AdaptiveEngineAvailability& availability = everything)
{
    return planForHardware(hardware, {}, false, false, availability).settings();
}

// The strings go in the order speech recognition, language model, voice. They share one type, so a
// swapped pair still compiles.
AdaptivePreferenceSnapshot preferences(const char* asr, const char* llm, const char* tts, AdaptiveModelRoles manual)
{
    return {QString::fromUtf8(asr), QString::fromUtf8(llm), QString::fromUtf8(tts), std::move(manual)};
}

// A plan replaces every preferred model the user did not choose by hand; the
// fallback voice never becomes a preference.
TEST(AdaptivePreferences, APlanReplacesOnlyWhatWasNotChosenByHand)
{
    // Whisper Small and Gemma E2B fit; the instant voice would not.
    const AdaptiveSetupPlanSettings small = planned(appleSilicon(8 * gib, 8 * gib, 12'300'000'000));
    const AdaptiveSetupPlanSettings studio = planned(appleSilicon(36 * gib, 27 * gib, 200'000'000'000));
    const AdaptiveSetupPlanSettings lighterStudio = planned(appleSilicon(24 * gib, 16 * gib, 200'000'000'000));
    const AdaptiveSetupPlanSettings linuxToday =
        planned(test::linuxPc(24'000'000'000, 70'000'000'000),
                LinuxEngineAvailability({.systemSpeechModelPresent = true}));
    // Proves that this hardware really gets the 0.6B voice. Without it, the third case could pass
    // with the larger voice planned, since the preference stores the same "qwen3tts".
    ASSERT_EQ(planForHardware(appleSilicon(24 * gib, 16 * gib, 200'000'000'000), {}, false, false, everything)
                  .textToSpeechModel->model.id,
              ID::qwen3TTS06B);

    // In the last case "x" becomes "appleSpeech", "y" stays because the language model was chosen
    // by hand, and "z" is cleared to an empty string: a plan with no voice to prefer erases an
    // automatic one instead of keeping it.
    const struct {
        const char* name;
        AdaptiveSetupPlanSettings plan;
        AdaptivePreferenceSnapshot before;
        AdaptivePreferenceSnapshot after;
    } cases[] = {
        {"nothing by hand", small, preferences("", "", "", {}),
         preferences("openai_whisper-small_216MB", "gemma4-e2b-4bit", "", {})},
        {"the voice by hand", studio, preferences("", "", "supertonic", {Role::textToSpeech}),
         preferences("openai_whisper-large-v3-v20240930_turbo_632MB", "qwen3.8-27b-4bit", "supertonic",
                     {Role::textToSpeech})},
        {"the smaller studio voice has the same value", lighterStudio, preferences("", "", "qwen3tts", {}),
         preferences("openai_whisper-large-v3-v20240930_turbo_632MB", "gemma4-12b-4bit", "qwen3tts", {})},
        {"this platform", linuxToday, preferences("x", "y", "z", {Role::languageModel}),
         preferences("appleSpeech", "y", "", {Role::languageModel})},
    };
    for (const auto& c : cases) {
        const AdaptivePreferenceSnapshot applied = c.plan.applyingPreferences(c.before);
        EXPECT_EQ(applied, c.after) << c.name;
        // Applying a plan must be idempotent: its own output, fed back in with the same manual
        // roles, comes out unchanged.
        EXPECT_EQ(c.plan.applyingPreferences(applied), applied) << c.name << ": applied twice";
    }
    // Shows that the studio plan did have a voice to offer, so "supertonic" survived the second
    // case because of its manual role and not for lack of a replacement.
    EXPECT_FALSE(studio.textToSpeechValue->isEmpty());
}

} // namespace
} // namespace qm
