// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/AdaptiveModelSpec.h"

#include "core/ConfigurationFile.h"
#include "models/ArtifactIntegrity.h"
#include "models/LanguageModelPacks.h"

#include <QJsonValue>

#include <stdexcept>
#include <string>

namespace qm {

namespace {

// Builds the model catalog on first use, then answers lookups from that one constant list. Speech
// and voice records are written out here, with the Whisper and GigaAM repositories read from
// bundled configuration, while the built-in language models copy their figures from their packs.
// The list is indexed by the enum value of AdaptiveModelID, so its order is part of the contract.
// Lookups by preference value go through pinnedSpecIn, which accepts only Whisper records with a
// full commit id.
constexpr quint64 gib = 1'073'741'824ULL;

// Where the Whisper-family variants and GigaAM v3 come from (repository, and
// for Whisper the revision) are facts about published models, kept as
// configuration; left empty, their records carry no source and a download
// refuses to start.
QJsonObject configuredSource(const char* resource, const QString& what, const char* family = nullptr)
{
    QJsonObject object = readBundledConfiguration(resource, what);
    // Without a family the whole object is returned; with one, such as "russian", only the object
    // nested under that key. A missing family gives an empty object, whose fields then read as
    // empty strings.
    if (family)
        object = object.value(QLatin1String(family)).toObject();
    return object;
}

// The length is tested first, so an empty revision or a branch name such as "main" fails before
// its characters are looked at. pinnedSpecIn relies on this to pass over Whisper records that have
// no source.
bool isCommitId(const QString& revision)
{
    return revision.size() == 40 && !containsNonHexDigit(revision);
}

AdaptiveModelSpec record(AdaptiveModelID id, const char* displayName, AdaptiveModelRole role,
                         AdaptiveModelRuntime runtime, const char* modelID, const char* preferenceValue,
                         QString repository, const QString& revision, qint64 bytes, quint64 ram,
                         std::optional<quint64> metal, bool appleSilicon, int cores = 0)
{
    // These values are matched to the fields of AdaptiveModelSpec by position, so the list must
    // follow their declaration order. The repeated bytes fills downloadBytes and then
    // installedBytes: one figure stands for both.
    return {id,
            QString::fromUtf8(displayName),
            role,
            runtime,
            QString::fromUtf8(modelID),
            QString::fromUtf8(preferenceValue),
            std::move(repository),
            revision,
            bytes,
            bytes,
            ram,
            metal,
            appleSilicon,
            cores};
}

// A built-in language model runs on the processor through llama.cpp from its
// one pinned GGUF file: the record takes the pack's source, size and memory
// minimum, so the plan, the models pane and the engine agree.
AdaptiveModelSpec languageModelRecord(AdaptiveModelID id, const char* preferenceValue)
{
    const LanguageModelPack* pack = LanguageModelPacks::forModel(QString::fromLatin1(preferenceValue));
    // A preference value without a pack stops the whole catalog from being built. The exception
    // leaves through catalog(), whose static then stays uninitialised, so the next call tries the
    // build again.
    if (!pack)
        throw std::logic_error(std::string("no language-model pack runs ") + preferenceValue);
    // The size is shown in decimal gigabytes, unlike the binary gib used for memory minimums:
    // 3'110'000'000 bytes would read as "3.11 GB 4-bit".
    const QString name = pack->displayName + u" · "_qs + QString::number(double(pack->byteCount) / 1e9, 'f', 2)
                         + u" GB 4-bit"_qs;
    // The empty display name and model ID only fill their places, because record() takes both as C
    // strings; they are replaced below. No GPU working set, Apple silicon or core count is
    // required of the computer.
    AdaptiveModelSpec spec = record(id, "", AdaptiveModelRole::languageModel, AdaptiveModelRuntime::mlx, "",
                                    preferenceValue, pack->repository, pack->revision, qint64(pack->byteCount),
                                    pack->minimumMemoryBytes, std::nullopt, false);
    spec.displayName = name;
    spec.modelID = pack->repository;
    return spec;
}

std::vector<AdaptiveModelSpec> buildAdaptiveCatalog()
{
    using ID = AdaptiveModelID;
    using Role = AdaptiveModelRole;
    using Runtime = AdaptiveModelRuntime;
    // Both Whisper records share this repository and revision, so changing the pin moves them
    // together. If the revision is absent it reads as an empty string, and pinnedSpec then finds
    // neither record.
    const QJsonObject whisper = configuredSource("whisper-model-pins", QStringLiteral("Whisper model pins"));
    const QString whisperRepository = whisper.value(u"repository").toString();
    const QString whisperRevision = whisper.value(u"revision").toString();
    const QString gigaAMRepository =
        configuredSource("gigaam-model-pins", QStringLiteral("GigaAM model pins"), "russian")
            .value(u"repository")
            .toString();
    const auto same = [](const char* id) { return QString::fromUtf8(id); };
    const auto pinned = [](const char* revision) { return QString::fromLatin1(revision); };
    // Records must stand in the order of the enum, because spec() finds them by index; a swapped
    // pair would return the wrong model without any error. Preference values are not unique: both
    // Qwen3-TTS records use "qwen3tts", so only the id tells them apart.
    return {
        record(ID::whisperSmall216MB, "Whisper Small", Role::speechRecognition, Runtime::coreMLWhisper,
               "openai_whisper-small_216MB", "openai_whisper-small_216MB", whisperRepository, whisperRevision,
               190'085'487, 6 * gib, 1 * gib, false, 2),
        record(ID::whisperLargeV3Turbo632MB, "Whisper Large v3 Turbo", Role::speechRecognition,
               Runtime::coreMLWhisper, "openai_whisper-large-v3-v20240930_turbo_632MB",
               "openai_whisper-large-v3-v20240930_turbo_632MB", whisperRepository, whisperRevision, 574'041'195,
               12 * gib, 2 * gib, false, 4),
        record(ID::gigaAMV3, "GigaAM v3", Role::speechRecognition, Runtime::onnx, "gigaam-v3", "gigaam-v3",
               gigaAMRepository, pinned("322c3b29492673eb7d0b434bfa9dfb8653e34d02"), 224'895'354, 8 * gib, std::nullopt,
               false, 2),
        languageModelRecord(ID::gemma4E2B4Bit, "gemma4-e2b-4bit"),
        languageModelRecord(ID::gemma4E4B4Bit, "gemma4-e4b-4bit"),
        languageModelRecord(ID::gemma4_12B4Bit, "gemma4-12b-4bit"),
        // No GGUF form of this model is pinned: it has no source here, and
        // the engines' availability says it cannot run on this platform.
        record(ID::qwen3_8_27B4Bit, "Qwen3.8 27B 4-bit", Role::languageModel, Runtime::mlx,
               "mlx-community/Qwen3.8-27B-4bit", "qwen3.8-27b-4bit", QString(), QString(), 16'081'490'933, 32 * gib, std::nullopt, false),
        record(ID::qwen3TTS06B, "Qwen3-TTS 0.6B", Role::textToSpeech, Runtime::mlxAudioSidecar,
               "mlx-community/Qwen3-TTS-12Hz-0.6B-CustomVoice-4bit", "qwen3tts",
               same("mlx-community/Qwen3-TTS-12Hz-0.6B-CustomVoice-4bit"), pinned("08c72cad5e2fd0f41730c8bd1f28149585e46361"),
               1'693'604'738, 16 * gib, std::nullopt, true),
        record(ID::qwen3TTS17B, "Qwen3-TTS 1.7B", Role::textToSpeech, Runtime::mlxAudioSidecar,
               "mlx-community/Qwen3-TTS-12Hz-1.7B-CustomVoice-8bit", "qwen3tts",
               same("mlx-community/Qwen3-TTS-12Hz-1.7B-CustomVoice-8bit"), pinned("41d3337e8b7f2843a75841595fc14e4b9a7a4b96"),
               3'080'141'538, 32 * gib, std::nullopt, true),
        record(ID::supertonic3, "Supertonic 3", Role::textToSpeech, Runtime::onnx, "Supertone/supertonic-3",
               "supertonic", same("Supertone/supertonic-3"), pinned("3cadd1ee6394adea1bd021217a0e650ede09a323"),
               401'291'751, 8 * gib, std::nullopt, false),
        // The system recogniser: nothing to download, no minimums. Its
        // preference value is the engine kind the settings store selects.
        record(ID::systemSpeech, "System speech recognition (English)", Role::speechRecognition, Runtime::system,
               "appleSpeech", "appleSpeech", QString(), pinned(""), 0, 0, std::nullopt, false),
    };
}

} // namespace

const std::vector<AdaptiveModelSpec>& AdaptiveModelSpec::catalog()
{
    // A function-local static is initialised once even when several threads
    // ask at the same time.
    static const std::vector<AdaptiveModelSpec> records = buildAdaptiveCatalog();
    return records;
}

const AdaptiveModelSpec& AdaptiveModelSpec::spec(AdaptiveModelID id)
{
    // The enum value is the position: gigaAMV3 is 2 and takes the third record. The reference
    // stays valid because the catalog is never changed after it is built.
    return catalog()[static_cast<std::size_t>(id)];
}

std::optional<AdaptiveModelSpec> AdaptiveModelSpec::pinnedSpec(const QString& modelID)
{
    return pinnedSpecIn(catalog(), modelID);
}

std::optional<AdaptiveModelSpec> AdaptiveModelSpec::pinnedSpecIn(const std::vector<AdaptiveModelSpec>& records,
                                                                 const QString& modelID)
{
    // The runtime test keeps out language and voice models even when their preference value
    // matches. The first match wins and is returned as a copy, so the result does not depend on
    // how long the given records live.
    for (const AdaptiveModelSpec& spec : records) {
        if (spec.runtime == AdaptiveModelRuntime::coreMLWhisper && spec.preferenceValue == modelID
            && isCommitId(spec.revision))
            return spec;
    }
    return std::nullopt;
}

QJsonObject AdaptiveModelSpec::toJson() const
{
    // JSON numbers are doubles, which hold whole numbers exactly up to 2^53. Byte counts of this
    // scale, such as 32 GiB or 34'359'738'368, pass through unchanged.
    QJsonObject object{
        {u"id"_qs, rawValue(id)},
        {u"displayName"_qs, displayName},
        {u"role"_qs, rawValue(role)},
        {u"runtime"_qs, rawValue(runtime)},
        {u"modelID"_qs, modelID},
        {u"preferenceValue"_qs, preferenceValue},
        {u"repository"_qs, repository},
        {u"revision"_qs, revision},
        {u"downloadBytes"_qs, double(downloadBytes)},
        {u"installedBytes"_qs, double(installedBytes)},
        {u"minimumRAMBytes"_qs, double(minimumRAMBytes)},
        {u"requiresAppleSilicon"_qs, requiresAppleSilicon},
    };
    // An absent requirement leaves its key out instead of writing null or 0, so a reader must
    // treat both of these keys as optional.
    if (minimumMetalWorkingSetBytes)
        object.insert(u"minimumMetalWorkingSetBytes"_qs, double(*minimumMetalWorkingSetBytes));
    if (minimumProcessorCount > 0)
        object.insert(u"minimumProcessorCount"_qs, minimumProcessorCount);
    return object;
}

} // namespace qm
