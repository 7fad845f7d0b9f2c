// SPDX-License-Identifier: GPL-3.0-or-later
#include "RoleCatalog.h"

#include "RoleStatusRules.h"
#include "core/Localization.h"
#include "core/LocalizedDataSize.h"
#include "core/PlaceholderFormat.h"
#include "models/adaptive/AdaptiveEngineAvailability.h"
#include "models/adaptive/AdaptiveModelAdmission.h"
#include "models/adaptive/AdaptiveModelSpec.h"

#include <algorithm>
#include <cstdint>

namespace qm {

namespace {

// Builds the entries of the model pickers, one list per role, from the inputs alone and without
// keeping state between calls. catalogEntries picks the builder for the role. Speech and voice
// lists are written out as fixed rows in display order, while the language models come from the
// adaptive catalogue, largest first. Entries that cannot run here mostly stay in the list with the
// reason at the end of their detail, so a reason has to be added after the rest of the detail is
// complete. The showModelNames flag switches titles and details between plain and technical
// wording.
constexpr std::int64_t gib = std::int64_t(1) << 30;
const QString separator = QStringLiteral(" · ");

// The reason a model's engine cannot run here; none when it can.
std::optional<QString> engineReason(const AdaptiveModelSpec& model, const RoleCatalogInputs& inputs)
{
    // No availability object means no restriction, so every model passes.
    if (!inputs.engines)
        return std::nullopt;
    const std::optional<QString> reason = inputs.engines->unavailableReason(model);
    // The engine's reason is a source text; it is translated here, and callers append it as it is.
    return reason ? std::optional(localized(*reason)) : std::nullopt;
}

// An entry that cannot run here: the reason joins the detail and the entry
// cannot be chosen.
CatalogEntry refusedIf(CatalogEntry entry, const std::optional<QString>& reason)
{
    // Call this last on an entry: assigning the detail afterwards would erase the reason while the
    // entry stayed unavailable.
    if (reason) {
        entry.detail += separator + *reason;
        entry.available = false;
    }
    return entry;
}

// Every model the speech server serves has the server's availability.
const AdaptiveModelSpec& speechServerModel()
{
    // The record serves only for the engine check here, for the recognition row as well as the
    // voice row; no title or size is taken from it.
    return AdaptiveModelSpec::spec(AdaptiveModelID::qwen3TTS06B);
}

// One row of a fixed list: plain texts looked up, the technical title as is;
// the download size (such as 632, in the interface language's units)
// follows either detail when the row has one.
struct FixedRow {
    const char* value;
    // May be null only in a row handed to recordEntry, which fills it in before the lookup.
    const char* plainTitle;
    const char* technicalTitle;
    const char* plainDetail;
    const char* technicalDetail;
    std::int64_t downloadBytes; // 0: nothing to download; otherwise the pins' count
    const char* badge; // looked up; none when null
};

// The technical title is a product name and is not translated, but the detail is looked up in both
// wordings, so technical details need translations too.
CatalogEntry fixedEntry(const FixedRow& row, const RoleCatalogInputs& inputs)
{
    const bool names = inputs.showModelNames;
    CatalogEntry entry;
    entry.value = QString::fromUtf8(row.value);
    entry.title = names ? QString::fromUtf8(row.technicalTitle) : localized(row.plainTitle);
    entry.detail = localized(names ? row.technicalDetail : row.plainDetail);
    if (row.downloadBytes > 0)
        entry.detail += separator + localizedDataSize(row.downloadBytes);
    if (row.badge)
        entry.badge = localized(row.badge);
    return entry;
}

// The technical detail of a speech-server entry: its lead sentence, the size
// this computer gets, and the setup hint while it is not ready.
QString speechServerDetail(const char* lead, const QString& sizeLabel, bool ready)
{
    // The lead and the size sentence are translated separately and joined by a space, so each must
    // be a complete sentence on its own.
    QString detail = localized(lead) + u' '
                     + formatPlaceholders(localized("On this computer: %@ — the app picks the size itself."), {sizeLabel});
    if (!ready)
        detail += separator + localized("select it and set it up right here");
    return detail;
}

// A row for a download of the adaptive catalogue is named as that download's
// record names it everywhere else (the first run, the job sheet, the Auto row).
CatalogEntry recordEntry(FixedRow row, AdaptiveModelID id, const RoleCatalogInputs& inputs)
{
    // The row keeps only a pointer into this array, so the array must outlive the fixedEntry call;
    // using a temporary in the assignment below would leave the pointer dangling. The key stays
    // untranslated because fixedEntry looks it up.
    const QByteArray key = subtitleKey(id).toUtf8();
    row.plainTitle = key.constData();
    return fixedEntry(row, inputs);
}

// The order of the push_back calls is the order in the picker.
std::vector<CatalogEntry> speechEntries(const RoleCatalogInputs& inputs)
{
    using ID = AdaptiveModelID;
    // The explicit return type keeps this a reference; without it the lambda would return a copy
    // of the whole record on each call.
    const auto spec = [](ID id) -> const AdaptiveModelSpec& { return AdaptiveModelSpec::spec(id); };
    std::vector<CatalogEntry> entries;
    entries.push_back(refusedIf(
        recordEntry({"openai_whisper-large-v3-v20240930_turbo_632MB", nullptr, "Whisper Large v3 Turbo",
                     "Best for recordings, meetings, subtitles and difficult audio",
                     "Universal, 99 languages, timestamps", spec(ID::whisperLargeV3Turbo632MB).downloadBytes,
                     "maximum"},
                    ID::whisperLargeV3Turbo632MB, inputs),
        engineReason(spec(ID::whisperLargeV3Turbo632MB), inputs)));
    // Held in a local because the detail and the badge are still changed before the refusal is
    // applied. With names on and a refusal, the detail reads: description, size, ONNX, reason.
    CatalogEntry gigaAM = recordEntry({"gigaam-v3", nullptr, "GigaAM v3",
                                       "Optimized for natural Russian speech, calls and meetings",
                                       "Best for Russian speech (Sber, 700k h RU)", spec(ID::gigaAMV3).downloadBytes,
                                       nullptr},
                                      ID::gigaAMV3, inputs);
    if (inputs.showModelNames)
        gigaAM.detail += QStringLiteral(" · ONNX");
    gigaAM.badge = QStringLiteral("RU"); // the same in every language
    entries.push_back(refusedIf(gigaAM, engineReason(spec(ID::gigaAMV3), inputs)));
    // This row takes its title and size from the row itself, not from a catalogue record. Its
    // reason comes ready-made in the inputs, so it is not looked up again here.
    entries.push_back(refusedIf(
        fixedEntry({"nemotron35", "Newest live speech · Russian", "NVIDIA Nemotron 3.5 ASR Streaming 0.6B",
                    "Best for dictation, live captions and Listen Mode; punctuation appears almost in real time",
                    "40 locales, explicit ru-RU, streaming punctuation", nemotronDownloadBytes, "new"},
                   inputs),
        inputs.liveSpeechUnavailable));
    entries.push_back(refusedIf(recordEntry({"openai_whisper-small_216MB", nullptr, "Whisper Small",
                                             "Uses less memory and starts faster", "Fast and light, lower accuracy",
                                             spec(ID::whisperSmall216MB).downloadBytes, "fast"},
                                            ID::whisperSmall216MB, inputs),
                                engineReason(spec(ID::whisperSmall216MB), inputs)));
    CatalogEntry server = fixedEntry({"qwen3asr", "Live multilingual", "Qwen3-ASR",
                                      "Live captions, mixed-language speech and long audio · optional local pack",
                                      "Live captions, mixed-language speech and long audio · optional local pack", 0,
                                      "live"},
                                     inputs);
    // Replaces the row's detail instead of extending it, which is why it comes before refusedIf.
    // Any mode other than "quality", an empty one included, is shown as the 0.6B size.
    if (inputs.showModelNames)
        server.detail = speechServerDetail(
            "52 languages, streaming and long audio.",
            localized(inputs.qwenASRMode == u"quality" ? "Maximum quality · 1.7B" : "Live · 0.6B"), inputs.qwenASRReady);
    entries.push_back(refusedIf(server, engineReason(speechServerModel(), inputs)));
    // The system recogniser is offered only where it runs: nothing to
    // download, English only.
    if (!engineReason(spec(ID::systemSpeech), inputs)) {
        // Needs no refusedIf, since the condition has already ruled out a reason. Without an
        // availability object the row is offered as well.
        entries.push_back(fixedEntry({"appleSpeech", "Instant · system", "pocketsphinx (en-US)",
                                      "No download and almost no startup delay · English only",
                                      "No download and almost no startup delay · English only", 0, "instant"},
                                     inputs));
    }
    return entries;
}

std::vector<CatalogEntry> voiceEntries(const RoleCatalogInputs& inputs)
{
    std::vector<CatalogEntry> entries;
    entries.push_back(refusedIf(
        fixedEntry({"supertonic", "Instant neural voice", "Supertonic 3",
                    "Fast offline speech in 31 languages with selectable voices",
                    "Neural voice, 31 languages incl. RU/EN/ES, 5 voices per gender, instant",
                    AdaptiveModelSpec::spec(AdaptiveModelID::supertonic3).downloadBytes, "fast"},
                   inputs),
        engineReason(AdaptiveModelSpec::spec(AdaptiveModelID::supertonic3), inputs)));
    // Built like the recognition server's row: size 0 keeps a download figure out of the detail,
    // and the technical detail replaces the plain one before the refusal is applied. Any mode
    // other than "studio" is shown as the 0.6B size.
    CatalogEntry studio = fixedEntry({"qwen3tts", "Maximum studio voice", "Qwen3-TTS",
                                      "The most expressive offline voice, with presets and optional voice cloning",
                                      "The most expressive offline voice, with presets and optional voice cloning", 0,
                                      "best"},
                                     inputs);
    if (inputs.showModelNames)
        studio.detail = speechServerDetail(
            "The best voice Quillmarsh has — expressive, RU/EN/ES, voice design and cloning.",
            localized(inputs.qwenTTSMode == u"studio" ? "Studio · 1.7B — best quality" : "Fast · 0.6B"), inputs.qwenTTSReady);
    entries.push_back(refusedIf(studio, engineReason(speechServerModel(), inputs)));
    // Added without an engine check, so the voice list still offers this entry when both neural
    // voices are refused. Its texts are the same with model names on or off.
    CatalogEntry system;
    system.value = QStringLiteral("system");
    system.title = localized("System voice");
    system.detail = localized("Always available, no download");
    entries.push_back(system);
    return entries;
}

// The built-in models that read images as well as text.
bool isImageCapable(const QString& preferenceValue)
{
    // Whole values are compared, not prefixes. A new image-capable model must be added here, or
    // its entry says "text and documents".
    static const QStringList models{QStringLiteral("qwen3.8-27b-4bit"), QStringLiteral("qwen3.8-27b-8bit"),
                                    QStringLiteral("qwen3.8-27b"), QStringLiteral("qwen3.6-27b")};
    return models.contains(preferenceValue);
}

std::vector<CatalogEntry> languageModelEntries(const RoleCatalogInputs& inputs)
{
    // Copies of the records, so that sorting leaves the shared catalogue in its own order.
    std::vector<AdaptiveModelSpec> models;
    for (const AdaptiveModelSpec& model : AdaptiveModelSpec::catalog()) {
        if (model.role == AdaptiveModelRole::languageModel)
            models.push_back(model);
    }
    // Stable, so models of equal size keep their catalogue order. The comparison must stay strict:
    // with >= two equal sizes would each come before the other, which the sort does not allow.
    std::stable_sort(models.begin(), models.end(), [](const AdaptiveModelSpec& a, const AdaptiveModelSpec& b) {
        return a.installedBytes > b.installedBytes;
    });
    std::vector<CatalogEntry> entries;
    // A refused model is still added, at the place its size gives it.
    for (const AdaptiveModelSpec& model : models)
        entries.push_back(languageModelEntry(model, inputs));
    return entries;
}

} // namespace

CatalogEntry languageModelEntry(const AdaptiveModelSpec& model, const RoleCatalogInputs& inputs)
{
    // The engine's reason when it cannot run here, otherwise whether the
    // model fits the scanned hardware (catalogue mode: the fixed disk margin).
    std::optional<QString> refusal = engineReason(model, inputs);
    // The fit is judged only when the engine raised no objection, so an entry carries at most one
    // reason. Without a scan this step is skipped and the model stays available.
    if (!refusal && inputs.hardware) {
        // The real engines were already asked above, so the admission gets an object that accepts
        // them all and engine availability cannot be reported as a lack of fit.
        const AllEnginesAvailable everyEngine{};
        if (!admitModel(model, *inputs.hardware, true, everyEngine).isAdmitted())
            refusal = localized("does not fit this computer");
    }
    CatalogEntry entry;
    entry.value = model.preferenceValue;
    entry.available = !refusal;
    entry.title = inputs.showModelNames ? model.displayName : subtitle(model.id);
    // The size on disk after installation, the same figure the list is sorted by, whereas the
    // fixed rows show download sizes.
    QStringList pieces{localizedDataSize(model.installedBytes)};
    // Whole-number division rounds down: 17179869184 bytes give 16, one byte less gives 15.
    if (inputs.showModelNames)
        pieces << formatPlaceholders(localized("needs %d GB RAM"),
                                     {QString::number(static_cast<std::int64_t>(model.minimumRAMBytes) / gib)});
    pieces << (isImageCapable(model.preferenceValue) ? localized("text + images") : localized("text and documents"));
    // Goes in last, so the reason ends the detail as it does in the fixed rows.
    if (refusal)
        pieces << *refusal;
    entry.detail = pieces.join(separator);
    // A prefix test, so the 4-bit and 8-bit variants get the badge too, and a refused model keeps
    // it.
    if (model.preferenceValue.startsWith(u"qwen3.8"))
        entry.badge = localized("best");
    return entry;
}

std::vector<CatalogEntry> catalogEntries(AdaptiveModelRole role, const RoleCatalogInputs& inputs)
{
    // Without a default case, compilers that check enum switches can warn when a role is added but
    // not handled here.
    switch (role) {
    case AdaptiveModelRole::speechRecognition: return speechEntries(inputs);
    case AdaptiveModelRole::languageModel: return languageModelEntries(inputs);
    case AdaptiveModelRole::textToSpeech: return voiceEntries(inputs);
    }
    // A role value without a case gets an empty list.
    return {};
}

} // namespace qm
