// SPDX-License-Identifier: GPL-3.0-or-later
#include "AdaptiveTestHardware.h"

#include "models/adaptive/AdaptiveModelAdmission.h"
#include "models/LanguageModelPacks.h"
#include "models/adaptive/LinuxEngineAvailability.h"

#include <QJsonDocument>

#include <limits>

#include <gtest/gtest.h>

namespace qm {
namespace {

using ID = AdaptiveModelID;
using Kind = AdaptiveAdmissionFailure::Kind;
using Failure = AdaptiveAdmissionFailure;
using Architecture = MacHardwareSnapshot::Architecture;
using test::appleSilicon;
using test::gib;
using test::linuxPc;

// 10 GiB, that is 10 * 1024^3 bytes. It is the reserve the admission adds on top of a download,
// and the expected figures below are written as download size plus this value.
constexpr qint64 headroom = 10'737'418'240;
// With this availability no row below expects an engine failure, so whatever is reported comes
// from the hardware figures.
const AllEnginesAvailable everything{};

// Keeps the order of the failures and drops their figures, so one comparison in a table checks
// both which checks failed and in what sequence. The figures are checked separately on single
// failures.
std::vector<Kind> kinds(const AdaptiveModelAdmission& admission)
{
    std::vector<Kind> out;
    for (const Failure& failure : admission.failures)
        out.push_back(failure.kind);
    return out;
}

// A record of the catalog with the Apple-silicon and GPU demands the checks
// are made for; no record of this build asks for them any longer.
AdaptiveModelSpec demanding(ID id, bool appleSiliconOnly, std::optional<quint64> gpuWorkingSet)
{
    // A copy, so the changed demands stay with this test and the catalog's own record is
    // untouched. An empty gpuWorkingSet means that the model makes no GPU demand.
    AdaptiveModelSpec model = AdaptiveModelSpec::spec(id);
    model.requiresAppleSilicon = appleSiliconOnly;
    model.minimumMetalWorkingSetBytes = gpuWorkingSet;
    return model;
}

TEST(AdaptiveAdmission, EachMissIsReportedInOrder)
{
    // The two Linux setups differ only in the language-model pin. That pin alone decides whether
    // the 2B model, with 64 GiB of memory, is admitted or reported as engineUnavailable.
    const LinuxEngineAvailability linuxToday{{.systemSpeechModelPresent = true, .languageModelPinned = true}};
    const LinuxEngineAvailability linuxWithoutPacks{{.systemSpeechModelPresent = true}};
    const auto& large = AdaptiveModelSpec::spec(ID::whisperLargeV3Turbo632MB);
    // Failures come in a fixed order: engine, architecture, memory, GPU, disk. One failed check
    // doesn't end the others, so the row with every miss lists five. A computer without a GPU
    // device gets metalUnavailable in place of a working-set failure, not both. Limits are
    // inclusive: free disk equal to the required figure passes, and one byte less fails.
    const struct {
        const char* name;
        AdaptiveModelSpec model;
        MacHardwareSnapshot hardware;
        // An installed model has nothing left to download, so its requirement falls to the bare
        // headroom.
        bool installed;
        const AdaptiveEngineAvailability* availability;
        // Download size plus headroom: for the 2B model 1,280,835,840 + 10,737,418,240 =
        // 12,018,254,080 bytes. The figure is reported whether or not the model is admitted. The
        // system recogniser is the exception with 0, not even the headroom, so it passes on a full
        // disk.
        qint64 requiredDisk;
        std::vector<Kind> failures;
    } cases[] = {
        {"installed: the bare headroom", large, appleSilicon(16 * gib, 8 * gib, headroom), true, &everything, headroom,
         {}},
        {"free disk exactly the figure", large, appleSilicon(16 * gib, 8 * gib, large.downloadBytes + headroom), false,
         &everything, large.downloadBytes + headroom, {}},
        {"one byte less", large, appleSilicon(16 * gib, 8 * gib, large.downloadBytes + headroom - 1), false,
         &everything, large.downloadBytes + headroom, {Kind::insufficientDisk}},
        {"an Intel build", demanding(ID::gemma4E2B4Bit, true, std::nullopt),
         test::hardware(Architecture::x86_64, 16 * gib, 4 * gib, 100'000'000'000), false, &everything,
         1'280'835'840 + headroom, {Kind::unsupportedArchitecture}},
        {"no GPU device: no working-set failure", demanding(ID::gemma4E2B4Bit, false, 4 * gib),
         test::hardware(Architecture::arm64, 16 * gib, std::nullopt, 100'000'000'000), false, &everything,
         1'280'835'840 + headroom, {Kind::metalUnavailable}},
        {"a GPU too small", demanding(ID::gemma4_12B4Bit, false, 10 * gib), appleSilicon(32 * gib, 8 * gib, 100'000'000'000),
         false, &everything, 2'740'937'888 + headroom, {Kind::insufficientMetalWorkingSet}},
        {"no GPU minimum, no GPU failure", AdaptiveModelSpec::spec(ID::supertonic3), linuxPc(8 * gib, 100'000'000'000),
         false, &everything, 401'291'751 + headroom, {}},
        {"every miss on this platform", demanding(ID::qwen3_8_27B4Bit, true, 20 * gib), linuxPc(8 * gib, 1'000'000'000),
         false, &linuxToday, 16'081'490'933 + headroom,
         {Kind::engineUnavailable, Kind::unsupportedArchitecture, Kind::insufficientRAM, Kind::metalUnavailable,
          Kind::insufficientDisk}},
        // The language models run on the processor here, by memory alone.
        {"the 2B model with 6 GiB on this platform", AdaptiveModelSpec::spec(ID::gemma4E2B4Bit),
         linuxPc(6 * gib, 100'000'000'000), false, &linuxToday, 1'280'835'840 + headroom, {}},
        {"the 2B model with 4 GiB", AdaptiveModelSpec::spec(ID::gemma4E2B4Bit), linuxPc(4 * gib, 100'000'000'000),
         false, &linuxToday, 1'280'835'840 + headroom, {Kind::insufficientRAM}},
        {"a 4B model wants 8 GiB", AdaptiveModelSpec::spec(ID::gemma4E4B4Bit), linuxPc(8 * gib - 1, 100'000'000'000),
         false, &linuxToday, 2'489'758'112 + headroom, {Kind::insufficientRAM}},
        {"the largest model has no file here", AdaptiveModelSpec::spec(ID::qwen3_8_27B4Bit),
         linuxPc(64 * gib, 100'000'000'000), false, &linuxToday, 16'081'490'933 + headroom, {Kind::engineUnavailable}},
        {"a manifest that does not release the packs", AdaptiveModelSpec::spec(ID::gemma4E2B4Bit),
         linuxPc(64 * gib, 100'000'000'000), false, &linuxWithoutPacks, 1'280'835'840 + headroom,
         {Kind::engineUnavailable}},
        {"the system recogniser needs no disk", AdaptiveModelSpec::spec(ID::systemSpeech), linuxPc(1 * gib, 0), false,
         &linuxToday, 0, {}},
    };
    for (const auto& c : cases) {
        const AdaptiveModelAdmission admission =
            admitModel(c.model, c.hardware, c.installed, *c.availability);
        EXPECT_EQ(admission.modelID, c.model.id) << c.name;
        EXPECT_EQ(admission.requiredFreeDiskBytes, c.requiredDisk) << c.name;
        EXPECT_EQ(kinds(admission), c.failures) << c.name;
    }

    // The table compares kinds only; this checks the figures inside a failure. The model's minimum
    // comes first, 12 GiB, then the computer's 8 GiB. Disk and GPU are ample, so memory is the
    // single miss.
    const auto memory = admitModel(large, appleSilicon(8 * gib, 8 * gib, 100'000'000'000), false, everything);
    ASSERT_EQ(memory.failures.size(), 1u);
    EXPECT_EQ(memory.failures.front(), Failure::insufficientRAM(12'884'901'888, 8'589'934'592));
}

// The setup's language-model records and the engine's packs are one table:
// the same source, size and memory minimum, and no Apple-silicon or GPU demand.
TEST(AdaptiveAdmission, TheLanguageModelRecordsAreTheEnginesPacks)
{
    const LinuxEngineAvailability linux{{.languageModelPinned = true}};
    // Counts the records visited. Without it the loop would pass just as well if no record had the
    // language-model role.
    int records = 0;
    for (const AdaptiveModelSpec& model : AdaptiveModelSpec::catalog()) {
        if (model.role != AdaptiveModelRole::languageModel)
            continue;
        ++records;
        SCOPED_TRACE(model.preferenceValue.toStdString());
        EXPECT_FALSE(model.requiresAppleSilicon);
        EXPECT_FALSE(model.minimumMetalWorkingSetBytes);
        // The preference value is the key that joins the two tables, so changing it on one side
        // alone breaks the lookup.
        const LanguageModelPack* pack = LanguageModelPacks::forModel(model.preferenceValue);
        // A null pack is accepted for a single model, which then must have no source and must be
        // reported as unavailable even though the language models are pinned. The continue keeps
        // the comparisons below from dereferencing null.
        if (!pack) {
            EXPECT_EQ(model.id, ID::qwen3_8_27B4Bit);
            EXPECT_TRUE(model.repository.isEmpty() && model.revision.isEmpty());
            EXPECT_EQ(linux.unavailableReason(model), u"This local AI model is not available on this platform."_qs);
            continue;
        }
        EXPECT_EQ(model.repository, pack->repository);
        EXPECT_EQ(model.revision, pack->revision);
        EXPECT_EQ(model.downloadBytes, qint64(pack->byteCount));
        EXPECT_EQ(model.minimumRAMBytes, pack->minimumMemoryBytes);
        // An empty reason means that the engine can run the model.
        EXPECT_EQ(linux.unavailableReason(model), std::nullopt);
    }
    EXPECT_EQ(records, 4);
    // The display name, not the enumerator, tells which model is offered: the ID gemma4E2B4Bit
    // shows a Qwen3.5 model. The sizes are in decimal units, so 1,280,835,840 bytes reads 1.28 GB,
    // unlike the memory and disk texts of the failures, which divide by 1024^3.
    EXPECT_EQ(AdaptiveModelSpec::spec(ID::gemma4E2B4Bit).displayName, u"Qwen3.5 2B · 1.28 GB 4-bit"_qs);
    EXPECT_EQ(AdaptiveModelSpec::spec(ID::gemma4E4B4Bit).displayName, u"Gemma 3 4B · 2.49 GB 4-bit"_qs);
    EXPECT_EQ(AdaptiveModelSpec::spec(ID::gemma4_12B4Bit).displayName, u"Qwen3.5 4B · 2.74 GB 4-bit"_qs);
}

TEST(AdaptiveAdmission, APlanCountsOnlyTheModelsItDownloads)
{
    const MacHardwareSnapshot mac = appleSilicon(16 * gib, 8 * gib, 100'000'000'000);
    // One ID goes in, so one decision comes out and front() is that decision. The decisions are
    // made with nothing installed; what is installed is given to the plan later.
    const auto decision = [&](ID id, const AdaptiveEngineAvailability& availability = everything) {
        return adaptiveDecisions({id}, mac, {}, availability).front();
    };
    const LinuxEngineAvailability linuxToday{{.systemSpeechModelPresent = true}};
    const auto small = decision(ID::whisperSmall216MB);
    const auto e2b = decision(ID::gemma4E2B4Bit);
    const auto refused = decision(ID::qwen3_8_27B4Bit, linuxToday);
    const auto system = decision(ID::systemSpeech, linuxToday);
    // The rows with a refused model prove something only if it really was refused, so the test
    // stops here otherwise.
    ASSERT_FALSE(refused.isAdmitted());

    // The plan adds the headroom once for the whole list, not once per model, and leaves out
    // models that are installed, refused or already counted. Two entries of the 2B model still
    // need 1,280,835,840 bytes plus headroom. A plan of the system recogniser and a refused model
    // keeps the headroom, although the recogniser on its own requires 0.
    const struct {
        const char* name;
        std::vector<AdaptiveModelDecision> decisions;
        AdaptiveModelIDs installed;
        qint64 required;
    } cases[] = {
        {"installed speech, language to download", {small, e2b}, {ID::whisperSmall216MB}, 1'280'835'840 + headroom},
        {"a model listed twice counts once", {e2b, e2b}, {}, 1'280'835'840 + headroom},
        {"a refused model is never downloaded", {small, refused}, {}, small.model.downloadBytes + headroom},
        {"nothing to download still keeps the headroom", {system, refused}, {}, headroom},
        {"everything installed keeps the headroom", {small, e2b}, {ID::whisperSmall216MB, ID::gemma4E2B4Bit},
         headroom},
    };
    for (const auto& c : cases)
        EXPECT_EQ(planDiskAdmission(c.decisions, mac, c.installed).requiredFreeDiskBytes, c.required) << c.name;

    MacHardwareSnapshot full = mac;
    // A negative free-disk figure is reported as 0, so the plan never shows less than nothing
    // available.
    full.freeDiskBytes = -1;
    EXPECT_EQ(planDiskAdmission({small}, full, {}).availableFreeDiskBytes, 0);
}

TEST(AdaptiveAdmission, AFailureIsOneKeyInJsonAndReadsBack)
{
    const Failure reason = Failure::engineUnavailable(QStringLiteral("This local AI model is not available on this platform."));
    EXPECT_EQ(QJsonDocument(reason.toJson()).toJson(QJsonDocument::Compact),
              R"({"engineUnavailable":{"reason":"This local AI model is not available on this platform."}})");
    // An absent optional figure leaves its key out instead of writing null: only the required 4
    // GiB, 4294967296 bytes, appears.
    EXPECT_EQ(QJsonDocument(Failure::insufficientMetalWorkingSet(4 * gib, std::nullopt).toJson())
                  .toJson(QJsonDocument::Compact),
              R"({"insufficientMetalWorkingSet":{"required":4294967296}})");

    // Every failure here must equal itself after a trip through JSON, figures included. The
    // largest qint64 is the hard one: 2^63 - 1 has no exact double and rounds up to 2^63, one past
    // the type's range, so reading it back has to saturate and not simply cast.
    const Failure all[] = {reason,
                           Failure::unsupportedArchitecture(Architecture::x86_64),
                           Failure::insufficientRAM(12'884'901'888, 8'589'934'592),
                           Failure::metalUnavailable(),
                           Failure::insufficientMetalWorkingSet(4 * gib, 2 * gib),
                           Failure::insufficientDisk(14'320'506'901, 5'000'000'000),
                           // a saturated disk figure survives its trip through a double
                           Failure::insufficientDisk(std::numeric_limits<qint64>::max(), 0),
                           Failure::insufficientProcessors(4, 2)};
    for (const Failure& failure : all)
        EXPECT_EQ(Failure::fromJson(failure.toJson()), failure);

    // A failure without figures is still written as a key with an empty object; the key alone
    // identifies it.
    EXPECT_EQ(Failure::fromJson(QJsonObject{{u"metalUnavailable"_qs, QJsonObject{}}}), Failure::metalUnavailable());
    // No key and two keys. In the second object both names are known ones, so it is the count that
    // gets it refused.
    for (const QJsonObject& wrong : {QJsonObject{}, QJsonObject{{u"metalUnavailable"_qs, QJsonObject{}},
                                                                {u"insufficientDisk"_qs, QJsonObject{}}}}) {
        try {
            Failure::fromJson(wrong);
            // Reached only if nothing was thrown. It records the failure and lets the loop go on
            // to the next object.
            ADD_FAILURE() << "read an object with " << wrong.size() << " keys";
        } catch (const std::runtime_error& error) {
            // Compares the text, not the pointers.
            EXPECT_STREQ(error.what(), "Invalid number of keys found, expected one.");
        }
    }
}

TEST(AdaptiveAdmission, TheTextAndCodeOfEachFailure)
{
    // Byte figures are cut down to whole GiB, not rounded. One byte under 8 GiB reads 7 GB,
    // 14,320,506,901 bytes (about 13.3 GiB) reads 13 GB and 5,000,000,000 (about 4.7 GiB) reads 4
    // GB. An engine failure shows its own reason as the message. With no failure at all, both the
    // message and the code fall back to a general one.
    const struct {
        std::optional<Failure> failure;
        const char* message;
        const char* code;
    } cases[] = {
        {Failure::engineUnavailable(QStringLiteral("The local speech server is not available on Linux yet.")),
         "The local speech server is not available on Linux yet.", "engine.unavailable"},
        {Failure::unsupportedArchitecture(Architecture::x86_64),
         "Quillmarsh needs a computer with Apple Silicon (M1 or newer) for its full local AI feature set.",
         "mac.unsupported"},
        {Failure::insufficientRAM(12'884'901'888, 8'589'934'591), "This model needs 12 GB memory; this computer has 7 GB.",
         "ram.low"},
        {Failure::metalUnavailable(), "A compatible Metal GPU was not found.", "metal.missing"},
        {Failure::insufficientMetalWorkingSet(7 * gib, 2 * gib), "Metal can safely use 2 GB; this model needs 7 GB.",
         "metal.low"},
        {Failure::insufficientDisk(14'320'506'901, 5'000'000'000), "This profile needs 13 GB free; 4 GB is available.",
         "disk.low"},
        {Failure::insufficientProcessors(4, 2), "This model needs 4 processor cores; this computer has 2.", "cpu.low"},
        {std::nullopt, "The recommended model is not supported on this computer.", "model.unsupported"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Failure::message(c.failure), QString::fromUtf8(c.message));
        EXPECT_EQ(Failure::admissionCode(c.failure), QLatin1String(c.code)) << c.message;
    }
}

// The speech models this build runs on the processor, judged on computers
// without a GPU by memory and cores; each figure passes at exactly the minimum.
TEST(AdaptiveAdmission, SpeechModelsOnTheProcessorNeedMemoryAndCores)
{
    // Far above what the speech models need with the headroom, so no disk failure mixes into the
    // expected lists.
    constexpr qint64 disk = 100'000'000'000;
    // Here GigaAM is pinned and Whisper is not, which the checks after the table rely on.
    const LinuxEngineAvailability linuxToday{{.gigaAMPinned = true, .systemSpeechModelPresent = true}};
    // The small model passes at 6 GiB and 2 cores, the large one at 12 GiB and 4 cores, and GigaAM
    // with 8 GiB and 2 cores but not with 6 GiB. Memory is reported before cores when both fall
    // short. The GPU device lifts the core check from the two Whisper models, while GigaAM is
    // still refused with one core.
    const struct {
        const char* name;
        MacHardwareSnapshot hardware;
        std::vector<Kind> small;
        std::vector<Kind> turbo;
        std::vector<Kind> gigaAM;
    } cases[] = {
        {"this build machine: 23.5 GiB, 8 cores", linuxPc(25'274'445'824, disk, 8), {}, {}, {}},
        {"exactly each minimum of the small model", linuxPc(6 * gib, disk, 2), {}, {Kind::insufficientRAM,
         Kind::insufficientProcessors}, {Kind::insufficientRAM}},
        {"8 GiB, 2 cores", linuxPc(8 * gib, disk, 2), {}, {Kind::insufficientRAM, Kind::insufficientProcessors}, {}},
        {"memory enough, one core short for the large model", linuxPc(16 * gib, disk, 3), {},
         {Kind::insufficientProcessors}, {}},
        {"exactly the large model's cores", linuxPc(12 * gib, disk, 4), {}, {}, {}},
        {"a single core", linuxPc(16 * gib, disk, 1), {Kind::insufficientProcessors},
         {Kind::insufficientProcessors}, {Kind::insufficientProcessors}},
        {"4 GiB, 2 cores", linuxPc(4 * gib, disk, 2), {Kind::insufficientRAM},
         {Kind::insufficientRAM, Kind::insufficientProcessors}, {Kind::insufficientRAM}},
        // With a GPU device the Whisper models are judged by its working set.
        {"a GPU device, one core", test::hardware(Architecture::arm64, 16 * gib, 8 * gib, disk, 1), {}, {},
         {Kind::insufficientProcessors}},
    };
    for (const auto& c : cases) {
        // Every engine counts as available and nothing as installed, so a row is decided by its
        // hardware alone. The lambda refers to the current case and is therefore made anew for
        // each one.
        const auto admit = [&](ID id) { return kinds(admitModel(AdaptiveModelSpec::spec(id), c.hardware, false, everything)); };
        EXPECT_EQ(admit(ID::whisperSmall216MB), c.small) << c.name;
        EXPECT_EQ(admit(ID::whisperLargeV3Turbo632MB), c.turbo) << c.name;
        EXPECT_EQ(admit(ID::gigaAMV3), c.gigaAM) << c.name;
    }

    // What runs here is still the engines' own say: on this machine's figures
    // every speech model is admitted where whisper.cpp runs, and the Whisper
    // models miss only their engine on a processor where it does not.
    const MacHardwareSnapshot here = linuxPc(25'274'445'824, disk, 8);
    // Whisper needs two things at once, a processor that can run it and released packs, so both
    // are set.
    const LinuxEngineAvailability withWhisper{{.systemSpeechModelPresent = true, .whisperRuns = true, .whisperPinned = true}};
    for (const ID id : {ID::whisperSmall216MB, ID::whisperLargeV3Turbo632MB}) {
        EXPECT_TRUE(admitModel(AdaptiveModelSpec::spec(id), here, false, withWhisper).isAdmitted());
        // The same computer and models as the line above. Only the availability differs, so the
        // engine must be the single failure.
        EXPECT_EQ(kinds(admitModel(AdaptiveModelSpec::spec(id), here, false, linuxToday)),
                  std::vector<Kind>{Kind::engineUnavailable});
    }
    EXPECT_TRUE(admitModel(AdaptiveModelSpec::spec(ID::gigaAMV3), here, false, linuxToday).isAdmitted());
    // 16 GiB is enough for the large model but 3 cores are one short. The failure carries the
    // needed count first, then the computer's.
    const auto failure = admitModel(AdaptiveModelSpec::spec(ID::whisperLargeV3Turbo632MB), linuxPc(16 * gib, disk, 3),
                                    false, everything);
    ASSERT_EQ(failure.failures.size(), 1u);
    EXPECT_EQ(failure.failures.front(), Failure::insufficientProcessors(4, 3));
}

// Why each catalog model can or cannot run in this build, by what it carries.
TEST(LinuxEngines, EachRuntimeRunsOrSaysWhy)
{
    // When several things stand in the way, one reason is given. With nothing available a Whisper
    // model names the processor and not its unpinned files, so the processor is judged first.
    const QString whisper = u"This computer's processor lacks AVX2, FMA and F16C, which the Whisper speech engine needs."_qs;
    const QString llm = u"This local AI model is not available on this platform."_qs;
    const QString server = u"The local speech server is not available on Linux yet."_qs;
    const QString unpinned = u"This build has no pinned files for this model."_qs;
    const QString noSystemModel = u"The English model of the system speech recogniser is not installed."_qs;
    const LinuxEngineAvailability bare{{}};
    // The values fill the capability fields in the order of their declaration. A field added there
    // keeps its default here until this list grows with it.
    const LinuxEngineAvailability full{{true, true, true, true, true, true}};
    // A model with the same text in both columns can't be made available by any capability: that
    // holds for the largest language model and the two models that need the speech server. For the
    // others the second column is empty, meaning that they run.
    const struct {
        ID model;
        std::optional<QString> bare;
        std::optional<QString> full;
    } cases[] = {
        {ID::whisperSmall216MB, whisper, std::nullopt}, {ID::whisperLargeV3Turbo632MB, whisper, std::nullopt},
        {ID::gigaAMV3, unpinned, std::nullopt},      {ID::gemma4E2B4Bit, unpinned, std::nullopt},
        {ID::gemma4E4B4Bit, unpinned, std::nullopt}, {ID::gemma4_12B4Bit, unpinned, std::nullopt},
        {ID::qwen3_8_27B4Bit, llm, llm},             {ID::qwen3TTS06B, server, server},
        {ID::qwen3TTS17B, server, server},           {ID::supertonic3, unpinned, std::nullopt},
        {ID::systemSpeech, noSystemModel, std::nullopt},
    };
    // Ties the table to the list of model IDs: a model added there without a row here changes the
    // count and stops the test.
    ASSERT_EQ(std::size(cases), allAdaptiveModelIDs().size());
    for (const auto& c : cases) {
        const AdaptiveModelSpec& spec = AdaptiveModelSpec::spec(c.model);
        // The ID is printed with a failure, since several rows expect the same text.
        EXPECT_EQ(bare.unavailableReason(spec), c.bare) << rawValue(c.model).toStdString();
        EXPECT_EQ(full.unavailableReason(spec), c.full) << rawValue(c.model).toStdString();
    }
    // Each pin decides for its own model only.
    const LinuxEngineAvailability gigaAMOnly{{.gigaAMPinned = true}};
    // GigaAM and this model give the same reason without their files, so a pin read for the wrong
    // model would show up here as an empty reason.
    EXPECT_EQ(gigaAMOnly.unavailableReason(AdaptiveModelSpec::spec(ID::supertonic3)), unpinned);
    // Whisper needs both its processor and its released packs.
    const LinuxEngineAvailability whisperUnreleased{{.whisperRuns = true}};
    // The processor is good enough here, so the reason moves on to the files.
    EXPECT_EQ(whisperUnreleased.unavailableReason(AdaptiveModelSpec::spec(ID::whisperSmall216MB)), unpinned);
    // The language models' release decides for the pinned ones, never for one without a pin.
    const LinuxEngineAvailability languageModelsOnly{{.languageModelPinned = true}};
    EXPECT_EQ(languageModelsOnly.unavailableReason(AdaptiveModelSpec::spec(ID::gemma4E4B4Bit)), std::nullopt);
    // Its reason stays the platform text and doesn't become the one about unpinned files: for this
    // model the release flag makes no difference.
    EXPECT_EQ(languageModelsOnly.unavailableReason(AdaptiveModelSpec::spec(ID::qwen3_8_27B4Bit)), llm);
    EXPECT_EQ(languageModelsOnly.unavailableReason(AdaptiveModelSpec::spec(ID::supertonic3)), unpinned);
}

} // namespace
} // namespace qm
