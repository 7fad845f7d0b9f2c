// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/BuiltinModel.h"
#include "LanguageModelQuality.h"
#include "LampTestSupport.h"
#include "LocalEngineStatus.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using Role = AdaptiveModelRole;
using Phase = AdaptiveSetupControl::Phase;
using RoleLine = AssistantModelInventory::RoleLine;

// The help texts expected below spell out these two shared rows word for word ("Whisper Small ·
// multilingual — loaded in memory" and "System voice — always available"), so a change to either
// row in the test support has to be matched here.
const RoleLine& speechLine = test::healthySpeechLine;
const RoleLine& voiceLine = test::systemVoiceLine;

// Fills in the role lines and the two engine names and leaves every other input at its default,
// which the tests below rely on as a state with no download and no setup under way. Each test then
// sets just the fields it is about.
LocalEngineStatus::Inputs inputsWith(std::vector<RoleLine> lines)
{
    LocalEngineStatus::Inputs inputs;
    inputs.lines = std::move(lines);
    inputs.lamps.transcriptionEngineRaw = u"whisper"_qs;
    inputs.lamps.ttsEngineRaw = u"system"_qs;
    return inputs;
}

// Switching the assistant on never turns the engines' lamp: the language
// model's state is its own lamp beside it.
TEST(LocalEngineStatus, TheEnginesLampIsTheirsAloneAndTheAssistantsStandsBesideIt)
{
    // This row and the next differ in nothing but their third text, so that text alone has to move
    // the assistant's lamp from ready to failed.
    const RoleLine loaded{Role::languageModel, u"Gemma 4 E2B · 4-bit · MLX"_qs, u"loaded in memory"_qs, {}};
    const RoleLine missing{Role::languageModel, u"Gemma 4 E2B · 4-bit · MLX"_qs, u"NOT installed — open Models"_qs, {}};
    const RoleLine brokenSpeech{Role::speechRecognition, u"Whisper"_qs, u"NOT installed — open Models"_qs, {}};
    const struct {
        const char* name;
        std::vector<RoleLine> lines;
        bool modelDownloading;
        SystemLamp lamp;
        // No value means that there is no assistant lamp at all, as expected when the lines hold
        // no language model row. It is not the same as a failed lamp.
        std::optional<SystemLamp> assistant;
    } cases[] = {
        {"assistant off", {speechLine, voiceLine}, false, SystemLamp::ready, std::nullopt},
        {"assistant ready", {speechLine, loaded, voiceLine}, false, SystemLamp::ready, SystemLamp::ready},
        {"assistant's model missing", {speechLine, missing, voiceLine}, false, SystemLamp::ready, SystemLamp::failed},
        {"assistant's model downloading", {speechLine, missing, voiceLine}, true, SystemLamp::ready,
         SystemLamp::preparing},
        {"speech broken, assistant ready", {brokenSpeech, loaded, voiceLine}, false, SystemLamp::failed,
         SystemLamp::ready},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalEngineStatus::Inputs inputs = inputsWith(c.lines);
        // This flag belongs to the language model and is separate from downloadName. With the same
        // missing row it turns the assistant's lamp from failed to preparing, while the engines'
        // lamp stays ready.
        inputs.lamps.isLanguageModelDownloading = c.modelDownloading;
        const LocalEngineStatus status = LocalEngineStatus::derive(inputs);
        EXPECT_EQ(status.lamp, c.lamp);
        EXPECT_EQ(status.assistantLamp, c.assistant);
        // The failed role is compared just where the engines' lamp fails. For a missing assistant
        // model with working engines, the test sets no expectation on it.
        if (c.lamp == SystemLamp::failed)
            EXPECT_EQ(status.failedRole, Role::speechRecognition);
    }

    // With the assistant on, the language model gives the short name and is
    // listed with the engines; a running download still makes them preparing.
    LocalEngineStatus::Inputs inputs = inputsWith({speechLine, loaded, voiceLine});
    const LocalEngineStatus status = LocalEngineStatus::derive(inputs);
    // The short name is the part before the first " · ", so "Gemma 4 E2B · 4-bit · MLX" gives
    // "Gemma 4 E2B".
    EXPECT_EQ(status.detail, u"Gemma 4 E2B"_qs);
    // Each role contributes its label, its full name and its state, here in the order of the lines
    // passed in. The same " · " joins the roles and the parts of a name, so the text can't be
    // split back into roles at that mark.
    EXPECT_EQ(status.help, u"Speech engine: Whisper Small · multilingual — loaded in memory · Models: Gemma 4 E2B · "
                           u"4-bit · MLX — loaded in memory · Voice: System voice — always available"_qs);
    // Nothing but the download name changes between the two derivations. It takes the short name
    // over from the loaded language model, cut the same way: "Whisper Large · 632 MB" becomes
    // "Whisper Large".
    inputs.downloadName = u"Whisper Large · 632 MB"_qs;
    EXPECT_EQ(LocalEngineStatus::derive(inputs).lamp, SystemLamp::preparing);
    EXPECT_EQ(LocalEngineStatus::derive(inputs).detail, u"Whisper Large"_qs);
}

TEST(LocalEngineStatus, WithTheAssistantOffADownloadThenTheSetupThenTheWorstLineDecide)
{
    // The first row sets a download and a failed setup together, which proves that the download
    // wins: the lamp is preparing, not failed. Its name also starts with a space, and the expected
    // short name has none, so the cut part must be trimmed.
    const struct {
        const char* name;
        std::optional<QString> download;
        // When a download has no note, the help falls back to its full name followed by
        // "Preparing…". A note, when present, replaces the whole help text.
        QString note;
        Phase phase;
        SystemLamp lamp;
        QString detail;
        QString help;
    } cases[] = {
        {"a download with its note", u" Whisper Large · 632 MB"_qs, u"Downloading 12%"_qs, Phase::failed,
         SystemLamp::preparing, u"Whisper Large"_qs, u"Downloading 12%"_qs},
        {"a download without a note", u"Supertonic 3 · voice"_qs, {}, Phase::idle, SystemLamp::preparing,
         u"Supertonic 3"_qs, u"Supertonic 3 · voice · Preparing…"_qs},
        {"a failed setup", std::nullopt, {}, Phase::failed, SystemLamp::failed, u"Whisper Small"_qs,
         u"The scan failed."_qs},
        {"a scan", std::nullopt, {}, Phase::scanning, SystemLamp::preparing, u"Whisper Small"_qs,
         u"Checking this computer…"_qs},
        {"an install", std::nullopt, {}, Phase::installing, SystemLamp::preparing, u"Whisper Small"_qs,
         u"Checking this computer…"_qs},
        {"a finished setup", std::nullopt, {}, Phase::installed, SystemLamp::ready, u"Whisper Small"_qs,
         u"Speech engine: Whisper Small · multilingual — loaded in memory · Voice: System voice — always available"_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalEngineStatus::Inputs inputs = inputsWith({speechLine, voiceLine});
        inputs.downloadName = c.download;
        inputs.downloadNote = c.note;
        inputs.setupPhase = c.phase;
        // Both setup texts are present in every row, so the phase has to choose between them. The
        // finished setup shows neither and returns to the list of engines. The cause stays unset,
        // which is why the failed row turns the lamp to failed.
        inputs.setupProgressNote = u"Checking this computer…"_qs;
        inputs.setupFailureMessage = u"The scan failed."_qs;
        const LocalEngineStatus status = LocalEngineStatus::derive(inputs);
        EXPECT_EQ(status.lamp, c.lamp);
        EXPECT_EQ(status.detail, c.detail);
        EXPECT_EQ(status.help, c.help);
    }
}

// A failed setup of a known cause keeps the engines' lamp and names the cause
// the setup published, whatever its message's words; one of no known cause
// asks for attention.
TEST(LocalEngineStatus, AFailedSetupIsNamedByTheCauseItPublished)
{
    // Phase and message are the same in both rows, so the cause is the one thing that can change
    // the lamp.
    const struct {
        const char* name;
        std::optional<FailureCause> cause;
        SystemLamp lamp;
    } cases[] = {
        {"a known cause", FailureCause::downloadRefused, SystemLamp::ready},
        {"no known cause", std::nullopt, SystemLamp::failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalEngineStatus::Inputs inputs = inputsWith({speechLine, voiceLine});
        inputs.setupPhase = Phase::failed;
        inputs.setupFailureMessage = u"The scan failed."_qs;
        inputs.setupFailureCause = c.cause;
        const LocalEngineStatus status = LocalEngineStatus::derive(inputs);
        EXPECT_EQ(status.lamp, c.lamp);
        EXPECT_EQ(status.cause, c.cause);
    }
}

TEST(LocalEngineStatus, AtRestTheWorstLineSetsTheLamp)
{
    // The two rows describe a voice, so the lamp has to follow roles other than speech recognition
    // too.
    const RoleLine loading{Role::textToSpeech, u"Voice"_qs, u"loading"_qs, {}};
    const RoleLine missing{Role::textToSpeech, u"Voice"_qs, u"NOT installed — open Models"_qs, {}};
    EXPECT_EQ(LocalEngineStatus::derive(inputsWith({speechLine, voiceLine})).lamp, SystemLamp::ready);
    EXPECT_EQ(LocalEngineStatus::derive(inputsWith({speechLine, loading})).lamp, SystemLamp::preparing);
    // Failed outranks preparing, and preparing outranks ready, wherever the line stands: the
    // missing row comes first here and last in the next check.
    EXPECT_EQ(LocalEngineStatus::derive(inputsWith({missing, loading})).lamp, SystemLamp::failed);
    EXPECT_EQ(LocalEngineStatus::derive(inputsWith({loading, speechLine, missing})).lamp, SystemLamp::failed);
}

TEST(LanguageModelQuality, EveryStoredIdentifierGivesOneOfTheFourQualityWords)
{
    // The first four identifiers map to their own models, and the next six are other names mapped
    // onto one of those four. The last three rows fall back to gemma4E2B4Bit: an unrecognized
    // name, one in capitals, which shows that matching is case-sensitive, and no stored value.
    const struct {
        std::optional<QString> stored;
        BuiltinModel model;
        const char* quality;
    } cases[] = {
        {u"gemma4-e2b-4bit"_qs, BuiltinModel::gemma4E2B4Bit, "Efficient local AI"},
        {u"gemma4-e4b-4bit"_qs, BuiltinModel::gemma4E4B4Bit, "Balanced local AI"},
        {u"gemma4-12b-4bit"_qs, BuiltinModel::gemma4_12B4Bit, "Powerful local AI"},
        {u"qwen3.8-27b-4bit"_qs, BuiltinModel::qwen38_27B4Bit, "Maximum local AI"},
        {u"qwen3.5-2b-4bit"_qs, BuiltinModel::gemma4E2B4Bit, "Efficient local AI"},
        {u"qwen3-4b"_qs, BuiltinModel::gemma4E4B4Bit, "Balanced local AI"},
        {u"gemma4-e4b"_qs, BuiltinModel::gemma4E4B4Bit, "Balanced local AI"},
        {u"qwen3.5-9b-mlx-4bit"_qs, BuiltinModel::gemma4_12B4Bit, "Powerful local AI"},
        {u"qwen3.6-27b"_qs, BuiltinModel::qwen38_27B4Bit, "Maximum local AI"},
        {u"qwen3.8-27b-8bit"_qs, BuiltinModel::qwen38_27B4Bit, "Maximum local AI"},
        {u"nllb-translation-pack"_qs, BuiltinModel::gemma4E2B4Bit, "Efficient local AI"},
        {u"GEMMA4-E4B-4BIT"_qs, BuiltinModel::gemma4E2B4Bit, "Efficient local AI"},
        {std::nullopt, BuiltinModel::gemma4E2B4Bit, "Efficient local AI"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or(u"(none)"_qs).toStdString());
        EXPECT_EQ(BuiltinModels::resolve(c.stored), c.model);
        EXPECT_EQ(languageModelQualityLabel(c.stored), QString::fromUtf8(c.quality));
    }
}

} // namespace
} // namespace qm
