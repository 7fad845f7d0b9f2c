// SPDX-License-Identifier: GPL-3.0-or-later
#include "RoleCatalog.h"
#include "RoleSectionFixture.h"

#include "core/settings/SettingsKeys.h"
#include "models/adaptive/AdaptiveModelSpec.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::gib;
using test::TestEngines;

// Checks what catalogEntries offers for the speech, language model and voice roles: the stored
// values, their order, the texts, the badges and whether an entry can be chosen. A test fills a
// RoleCatalogInputs, asks for a role's entries and compares them either as a list of values or one
// at a time through entryOf. The interface language is state outside those inputs, kept in the
// standard user defaults, so a test about a language holds a LanguageScope while the catalogue is
// built. Tests that expect English words without a scope rely on English being in force.
QStringList values(const std::vector<CatalogEntry>& entries)
{
    QStringList result;
    for (const CatalogEntry& entry : entries)
        result << entry.value;
    return result;
}

// Returns a reference into the given vector, so it is good only as long as that vector lives. A
// value that is not there throws, which GoogleTest reports as a failure of the running test, with
// the missing value in the message.
const CatalogEntry& entryOf(const std::vector<CatalogEntry>& entries, const QString& value)
{
    for (const CatalogEntry& entry : entries) {
        if (entry.value == value)
            return entry;
    }
    throw std::runtime_error("no entry " + value.toStdString());
}

// Sets the interface language for one test and puts English back after it.
class LanguageScope {
public:
    // Writes to the standard defaults of the whole process, so the catalogue has to be built after
    // this runs and before the scope ends.
    explicit LanguageScope(const char* code)
    {
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromLatin1(code));
    }
    // The former language is not saved: an inner scope would leave English in force for the rest
    // of an outer one.
    ~LanguageScope() { UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs); }
};

// The system recogniser is the entry that disappears when its engine is refused. The other engines
// stay in the list when refused and turn unavailable, as the next test shows.
TEST(RoleCatalog, SpeechListsTheFixedModelsThenTheSystemRecogniserWhereItRuns)
{
    LanguageScope english("en");
    struct Case {
        bool names;
        bool systemRuns;
        QStringList titles;
    };
    const QStringList plain{u"Maximum speech accuracy"_qs, u"Maximum Russian accuracy"_qs,
                            u"Newest live speech · Russian"_qs, u"Fast speech recognition"_qs, u"Live multilingual"_qs};
    const QStringList technical{u"Whisper Large v3 Turbo"_qs, u"GigaAM v3"_qs,
                                u"NVIDIA Nemotron 3.5 ASR Streaming 0.6B"_qs, u"Whisper Small"_qs, u"Qwen3-ASR"_qs};
    // Both switches are crossed. Showing names swaps the whole list of titles, and a running
    // system engine adds one title at the end, so the list has six titles with it and five
    // without.
    const Case cases[] = {
        {false, true, plain + QStringList{u"Instant · system"_qs}},
        {true, true, technical + QStringList{u"pocketsphinx (en-US)"_qs}},
        {false, false, plain},
        {true, false, technical},
    };
    for (const Case& c : cases) {
        TestEngines engines;
        if (!c.systemRuns)
            engines.refused[AdaptiveModelRuntime::system] = u"No recogniser model."_qs;
        RoleCatalogInputs inputs;
        inputs.showModelNames = c.names;
        // The inputs hold a plain pointer, so the engines are declared first and outlive the call
        // that reads them.
        inputs.engines = &engines;
        const std::vector<CatalogEntry> entries = catalogEntries(AdaptiveModelRole::speechRecognition, inputs);
        QStringList titles;
        for (const CatalogEntry& entry : entries)
            titles << entry.title;
        EXPECT_EQ(titles, c.titles) << "names " << c.names << ", system runs " << c.systemRuns;
        // Names change texts, never the stored values.
        EXPECT_EQ(values(entries).first(), u"openai_whisper-large-v3-v20240930_turbo_632MB"_qs);
        // The last entry is the system recogniser only in these cases; without it the list ends
        // with another engine. Its detail is expected to be the same with names shown or hidden.
        if (c.systemRuns) {
            EXPECT_EQ(entries.back().value, u"appleSpeech"_qs);
            EXPECT_EQ(entries.back().detail, u"No download and almost no startup delay · English only"_qs);
            EXPECT_TRUE(entries.back().available);
        }
    }
}

// An engine that cannot run keeps its row. The row turns unavailable and its detail ends with " ·
// " and the reason, while the engines nobody refused stay available.
TEST(RoleCatalog, AnEntryWhoseEngineCannotRunSaysWhyAndCannotBeChosen)
{
    TestEngines engines;
    engines.refused[AdaptiveModelRuntime::coreMLWhisper] = u"No Whisper here."_qs;
    engines.refused[AdaptiveModelRuntime::mlxAudioSidecar] = u"No speech server here."_qs;
    engines.refused[AdaptiveModelRuntime::mlx] = u"No language model here."_qs;
    RoleCatalogInputs inputs;
    inputs.engines = &engines;
    // The live speech entry gets its reason from this input, separately from the runtimes refused
    // in the map above.
    inputs.liveSpeechUnavailable = u"No streaming here."_qs;
    const std::vector<CatalogEntry> speech = catalogEntries(AdaptiveModelRole::speechRecognition, inputs);
    struct Case {
        QString value;
        QString reason; // empty: available
    };
    const Case cases[] = {
        {u"openai_whisper-large-v3-v20240930_turbo_632MB"_qs, u"No Whisper here."_qs},
        {u"openai_whisper-small_216MB"_qs, u"No Whisper here."_qs},
        {u"nemotron35"_qs, u"No streaming here."_qs},
        {u"qwen3asr"_qs, u"No speech server here."_qs},
        {u"gigaam-v3"_qs, {}},
        {u"appleSpeech"_qs, {}},
    };
    for (const Case& c : cases) {
        const CatalogEntry& entry = entryOf(speech, c.value);
        // An empty reason in the table stands for an available entry, so one comparison covers
        // both outcomes.
        EXPECT_EQ(entry.available, c.reason.isEmpty()) << c.value.toStdString();
        if (!c.reason.isEmpty()) {
            EXPECT_TRUE(entry.detail.endsWith(u" · "_qs + c.reason)) << entry.detail.toStdString();
        }
    }
    for (const CatalogEntry& entry : catalogEntries(AdaptiveModelRole::languageModel, inputs)) {
        EXPECT_FALSE(entry.available) << entry.value.toStdString();
        EXPECT_TRUE(entry.detail.endsWith(u" · No language model here."_qs)) << entry.detail.toStdString();
    }
    // Of the three voices, the refusals above reach only qwen3tts. The list still holds all three,
    // in the same order.
    const std::vector<CatalogEntry> voice = catalogEntries(AdaptiveModelRole::textToSpeech, inputs);
    EXPECT_EQ(values(voice), (QStringList{u"supertonic"_qs, u"qwen3tts"_qs, u"system"_qs}));
    EXPECT_TRUE(entryOf(voice, u"supertonic"_qs).available);
    EXPECT_FALSE(entryOf(voice, u"qwen3tts"_qs).available);
    EXPECT_TRUE(entryOf(voice, u"system"_qs).available);
}

// With names shown, the detail is put together from a lead, the size chosen by the mode, a note
// that the app picks it and, until the engine is ready, a hint to set it up. With names hidden it
// is one fixed sentence with no size in it.
TEST(RoleCatalog, SpeechServerDetailsNameTheSizeThisComputerGetsOnlyWithModelNames)
{
    struct Case {
        AdaptiveModelRole role;
        QString value;
        QString mode;
        bool ready;
        bool names;
        QString detail;
    };
    const QString asrLead = u"52 languages, streaming and long audio. On this computer: "_qs;
    const QString ttsLead =
        u"The best voice Quillmarsh has — expressive, RU/EN/ES, voice design and cloning. On this computer: "_qs;
    const QString picks = u" — the app picks the size itself."_qs;
    const QString setUp = u" · select it and set it up right here"_qs;
    // The mode has to match exactly. Speech mode "quality" gives the 1.7B size, but "Quality" with
    // a capital falls back to "Live · 0.6B"; an empty voice mode falls back to "Fast · 0.6B" in
    // the same way.
    const Case cases[] = {
        {AdaptiveModelRole::speechRecognition, u"qwen3asr"_qs, u"quality"_qs, false, true,
         asrLead + u"Maximum quality · 1.7B"_qs + picks + setUp},
        {AdaptiveModelRole::speechRecognition, u"qwen3asr"_qs, u"Quality"_qs, true, true,
         asrLead + u"Live · 0.6B"_qs + picks},
        {AdaptiveModelRole::speechRecognition, u"qwen3asr"_qs, u"quality"_qs, false, false,
         u"Live captions, mixed-language speech and long audio · optional local pack"_qs},
        {AdaptiveModelRole::textToSpeech, u"qwen3tts"_qs, u"studio"_qs, true, true,
         ttsLead + u"Studio · 1.7B — best quality"_qs + picks},
        {AdaptiveModelRole::textToSpeech, u"qwen3tts"_qs, u""_qs, false, true, ttsLead + u"Fast · 0.6B"_qs + picks + setUp},
        {AdaptiveModelRole::textToSpeech, u"qwen3tts"_qs, u"studio"_qs, false, false,
         u"The most expressive offline voice, with presets and optional voice cloning"_qs},
    };
    for (const Case& c : cases) {
        RoleCatalogInputs inputs;
        inputs.showModelNames = c.names;
        inputs.qwenASRMode = inputs.qwenTTSMode = c.mode;
        inputs.qwenASRReady = inputs.qwenTTSReady = c.ready;
        // The vector is a temporary that lasts to the end of this comparison. Keeping the entry's
        // reference for a later statement would leave it dangling.
        EXPECT_EQ(entryOf(catalogEntries(c.role, inputs), c.value).detail, c.detail)
            << c.value.toStdString() << " " << c.mode.toStdString();
    }
}

TEST(RoleCatalog, TheRussianBadgeStaysInEveryLanguageWhileTheOthersAreTranslated)
{
    LanguageScope russian("ru");
    const std::vector<CatalogEntry> speech = catalogEntries(AdaptiveModelRole::speechRecognition, {});
    EXPECT_EQ(entryOf(speech, u"gigaam-v3"_qs).badge, u"RU"_qs);
    // These two checks ask only that the text differs from the English one, so they hold however
    // the Russian is worded.
    EXPECT_NE(entryOf(speech, u"openai_whisper-small_216MB"_qs).badge, u"fast"_qs);
    EXPECT_NE(entryOf(speech, u"openai_whisper-small_216MB"_qs).title, u"Fast speech recognition"_qs);
}

// A speech download is named in the picker as its record names it on the
// first run, the job sheet and the Auto row, in every interface language.
TEST(RoleCatalog, ASpeechDownloadHasItsRecordsNameInEveryLanguage)
{
    // Pairs the value the picker stores with the identifier of the model's record, since the two
    // sides of the comparison are looked up by different keys.
    const struct {
        const char* value;
        AdaptiveModelID id;
    } rows[] = {{"openai_whisper-small_216MB", AdaptiveModelID::whisperSmall216MB},
                {"openai_whisper-large-v3-v20240930_turbo_632MB", AdaptiveModelID::whisperLargeV3Turbo632MB},
                {"gigaam-v3", AdaptiveModelID::gigaAMV3}};
    const struct {
        const char* language;
        const char* fast;
    } languages[] = {{"en", "Fast speech recognition"},
                     {"ru", "Быстрое распознавание речи"},
                     {"es", "Reconocimiento de voz rápido"}};
    for (const auto& language : languages) {
        // Lives for one pass of the loop. The catalogue and subtitle are both read inside it, so
        // the two names compared are in the same language.
        LanguageScope scope(language.language);
        const std::vector<CatalogEntry> speech = catalogEntries(AdaptiveModelRole::speechRecognition, {});
        // Pins one title to literal words. Comparing the two sources with each other would also
        // succeed if both had stayed in English.
        EXPECT_EQ(entryOf(speech, u"openai_whisper-small_216MB"_qs).title, QString::fromUtf8(language.fast));
        for (const auto& row : rows)
            EXPECT_EQ(entryOf(speech, QString::fromLatin1(row.value)).title, subtitle(row.id))
                << language.language << " " << row.value;
    }
}

// The order does not depend on the computer; memory decides only whether an entry can be chosen.
// Before a scan nothing is ruled out. The largest model needs 32 GB, so 16 GB makes it unavailable
// and 64 GB does not.
TEST(RoleCatalog, LanguageModelsRunLargestFirstAndFitTheScannedComputer)
{
    struct Case {
        std::optional<quint64> memory; // none: no scan yet
        bool names;
        QString largestDetail;
        bool largestAvailable;
    };
    const Case cases[] = {
        {std::nullopt, false, u"16.1 GB · text + images"_qs, true},
        {std::nullopt, true, u"16.1 GB · needs 32 GB RAM · text + images"_qs, true},
        {quint64(16 * gib), true, u"16.1 GB · needs 32 GB RAM · text + images · does not fit this computer"_qs, false},
        {quint64(64 * gib), false, u"16.1 GB · text + images"_qs, true},
    };
    for (const Case& c : cases) {
        RoleCatalogInputs inputs;
        inputs.showModelNames = c.names;
        // Leaving the hardware unset is how the inputs say that no scan has run. Otherwise memory
        // is the one thing changed from the large computer.
        if (c.memory) {
            MacHardwareSnapshot hardware = test::largeComputer();
            hardware.physicalMemoryBytes = *c.memory;
            inputs.hardware = hardware;
        }
        const std::vector<CatalogEntry> entries = catalogEntries(AdaptiveModelRole::languageModel, inputs);
        // The indexes used below depend on this order: 0 is the largest model and 3 the smallest.
        EXPECT_EQ(values(entries), (QStringList{u"qwen3.8-27b-4bit"_qs, u"gemma4-12b-4bit"_qs, u"gemma4-e4b-4bit"_qs,
                                                u"gemma4-e2b-4bit"_qs}));
        EXPECT_EQ(entries[0].detail, c.largestDetail);
        EXPECT_EQ(entries[0].available, c.largestAvailable);
        EXPECT_EQ(entries[0].badge, u"best"_qs); // whether or not it fits
        EXPECT_EQ(entries[3].detail.endsWith(u"text and documents"_qs), true) << entries[3].detail.toStdString();
        EXPECT_FALSE(entries[3].badge.has_value());
        EXPECT_TRUE(entries[3].available);
    }
}

TEST(RoleCatalog, LanguageModelDetailRoundsMemoryDownAndSizesInDecimalUnits)
{
    struct Case {
        qint64 installedBytes;
        quint64 memory;
        QString detail;
    };
    const Case cases[] = {
        {999'499'999, quint64(23.9 * double(gib)), u"999 MB · needs 23 GB RAM · text and documents"_qs},
        {999'500'000, quint64(8 * gib), u"1.0 GB · needs 8 GB RAM · text and documents"_qs},
        {1'280'835'840, quint64(8 * gib), u"1.3 GB · needs 8 GB RAM · text and documents"_qs},
    };
    for (const Case& c : cases) {
        // A copy of the record, so the sizes made up here do not reach other tests.
        AdaptiveModelSpec model = AdaptiveModelSpec::spec(AdaptiveModelID::gemma4E2B4Bit);
        model.installedBytes = c.installedBytes;
        model.minimumRAMBytes = c.memory;
        RoleCatalogInputs inputs;
        // The memory requirement is part of the detail only when model names are shown.
        inputs.showModelNames = true;
        EXPECT_EQ(languageModelEntry(model, inputs).detail, c.detail);
    }
}

} // namespace
} // namespace qm
