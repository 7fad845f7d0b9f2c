// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/adaptive/LiveAdaptiveSetupReadings.h"

#include "base/RequiredCollaborator.h"
#include "models/RegionalModelCatalog.h"
#include "models/LanguageModelPacks.h"
#include "models/adaptive/AdaptiveModelSpec.h"
#include "models/adaptive/MacHardwareScan.h"
#include "models/adaptive/PinnedModelFiles.h"
#include "services/transcription/TranscriptionService.h"
#include "speech/gigaam/GigaAMEngine.h"
#include "speech/nemotron/NemotronStreamEngine.h"
#include "speech/server/QwenSpeechPackLookup.h"
#include "speech/server/QwenSpeechRuntime.h"
#include "speech/server/QwenSpeechRuntimeInstaller.h"
#include "speech/server/SpeechModelPackManifest.h"
#include "speech/system/PocketsphinxSpeechProvider.h"
#include "speech/system/SystemSpeechAssetRequest.h"
#include "speech/voice/SupertonicModelPins.h"
#include "speech/voice/SupertonicUpstreamPack.h"
#include "speech/voice/SupertonicVoiceAssetResolver.h"
#include "speech/whisper/WhisperCppBackend.h"
#include "speech/whisper/WhisperGgmlModelFile.h"

#include <QDir>

#include <algorithm>

namespace qm {

namespace {

// Answers the adaptive setup's questions about this computer: its hardware, the packs the catalog
// releases, and the models and runtimes that are installed. Nothing is cached here; the object
// keeps only its options and asks the catalog, the disk or an engine at each call. engineFacts
// gathers the release, pin and run checks into one record, while the other overrides answer for
// one engine or model. In the release checks an exception from the pack lookup counts as "not
// released", but the catalog itself is fetched outside the guard, so a missing one still throws.
constexpr const char* owner = "LiveAdaptiveSetupReadings";

// The emptiness test matters because std::all_of is true for an empty range, so a set without
// files would pass as pinned. One file with no pin or with a size of 0 fails the whole set.
bool everyFilePinned(const SupplyChainManifest::ArtifactSet& artifacts)
{
    return !artifacts.isEmpty() && std::all_of(artifacts.begin(), artifacts.end(), [](const auto& artifact) {
        return artifact.isPinned() && artifact.byteCount > 0;
    });
}

} // namespace

LiveAdaptiveSetupReadings::LiveAdaptiveSetupReadings(Options options) : m_options(std::move(options))
{
    // Filled in once here, so the later scans and checks need not handle an empty folder. A folder
    // that was given is kept as it is.
    if (m_options.homeFolder.isEmpty())
        m_options.homeFolder = QDir::homePath();
    if (m_options.systemSpeechModelFolder.isEmpty())
        m_options.systemSpeechModelFolder = PocketsphinxSpeechProvider::defaultModelFolder();
}

const RegionalModelCatalog& LiveAdaptiveSetupReadings::catalog() const
{
    return requiredCollaborator(m_options.catalog, owner, "catalog");
}

NemotronStreamEngine& LiveAdaptiveSetupReadings::streaming() const
{
    return requiredCollaborator(m_options.streaming, owner, "streaming engine");
}

MacHardwareSnapshot LiveAdaptiveSetupReadings::scanHardware()
{
    MacHardwareSnapshot hardware = scanMacHardware(m_options.homeFolder);
    // Replaces only the free space of the finished scan. Presence decides, not the value: an
    // option holding 0 reports a disk with no free space.
    if (m_options.freeDiskBytes)
        hardware.freeDiskBytes = *m_options.freeDiskBytes;
    return hardware;
}

bool LiveAdaptiveSetupReadings::isSupertonicReleased() const
{
    // Asked for outside the guard: a missing catalog is a wiring fault, not an
    // unreadable manifest.
    const RegionalModelCatalog& packs = catalog();
    try {
        // The empty set asks for no particular file in the pack; engineFacts checks the pins of
        // the voice's files separately.
        return packs
            .releasedPackIfAny(QString::fromLatin1(SupertonicVoiceAssetResolver::repository),
                               QString::fromLatin1(SupertonicVoiceAssetResolver::revision), {}, true)
            .has_value();
    } catch (const std::exception&) {
        return false; // a manifest that cannot be read releases nothing
    }
}

bool LiveAdaptiveSetupReadings::isWhisperReleased() const
{
    const RegionalModelCatalog& packs = catalog();
    // This one variant answers for the whole Whisper family: the other variants are not looked up.
    const AdaptiveModelSpec& small = AdaptiveModelSpec::spec(AdaptiveModelID::whisperSmall216MB);
    const std::optional<QString> file = WhisperGgmlModelFile::fileName(small.preferenceValue);
    // Without a ggml file name or a repository there is nothing to look up, so the answer is no
    // and the catalog is not searched.
    if (!file || small.repository.isEmpty())
        return false;
    try {
        return packs.releasedPackIfAny(small.repository, small.revision, {*file}, true).has_value();
    } catch (const std::exception&) {
        return false; // a manifest that cannot be read releases nothing
    }
}

bool LiveAdaptiveSetupReadings::areLanguageModelsReleased() const
{
    const RegionalModelCatalog& packs = catalog();
    try {
        // One model without a released pack makes the answer false for all of them, and so does
        // one lookup that throws.
        return std::all_of(LanguageModelPacks::all().begin(), LanguageModelPacks::all().end(),
                           [&packs](const LanguageModelPack& pack) {
                               return packs.releasedPackIfAny(pack.repository, pack.revision, {pack.fileName}, true)
                                   .has_value();
                           });
    } catch (const std::exception&) {
        return false; // a manifest that cannot be read releases nothing
    }
}

LinuxEngineAvailability::Facts LiveAdaptiveSetupReadings::engineFacts()
{
    LinuxEngineAvailability::Facts facts;
    // Needs the engine's own pin and a pin and size for each of its files. Unlike the voice below,
    // this engine is not looked up in the catalog.
    facts.gigaAMPinned = GigaAMEngine::russian().isPinned() && everyFilePinned(GigaAMEngine::russian().artifacts());
    // Two sources must agree: the catalog has to release the pack, and the bundled pins have to
    // cover each file.
    facts.supertonicPinned = isSupertonicReleased() && everyFilePinned(SupertonicModelPins::bundled().artifacts());
    facts.systemSpeechModelPresent = isSystemSpeechInstalled();
    // Whether the engine can run and whether its pack is released are kept as separate facts, so a
    // reader can tell an unusable engine from a missing download.
    facts.whisperRuns = WhisperCppBackend().isAvailable();
    facts.whisperPinned = isWhisperReleased();
    facts.languageModelPinned = areLanguageModelsReleased();
    return facts;
}

bool LiveAdaptiveSetupReadings::isSystemSpeechInstalled()
{
    PocketsphinxSpeechProvider provider(m_options.systemSpeechModelFolder);
    try {
        // A null request means that nothing is left to install for the locale, so the model is
        // present; a request means that something is still missing.
        return provider.assetInstallationRequest(QString::fromLatin1(PocketsphinxSpeechProvider::localeIdentifier)) ==
               nullptr;
    } catch (const std::exception&) {
        return false; // no model: the inventory cannot serve the locale
    }
}

bool LiveAdaptiveSetupReadings::isWhisperModelInstalled(const QString& modelName)
{
    return TranscriptionService::isModelInstalled(modelName);
}

bool LiveAdaptiveSetupReadings::gigaAMFilesVerified()
{
    GigaAMEngine& engine = GigaAMEngine::russian();
    // The qualifier selects the free function, which checks the files in the engine's directory
    // against the engine's own artifact list; the bare name would find this method.
    return qm::gigaAMFilesVerified(engine.modelDirectory(false), engine.artifacts());
}

bool LiveAdaptiveSetupReadings::supertonicVoiceFilesVerified(const QString& voiceID)
{
    // Uses the same bundled pins as engineFacts, so the files on disk are checked against the list
    // that decides whether the voice counts as pinned.
    return qm::supertonicVoiceFilesVerified(SupertonicUpstreamPack::upstreamDirectory(), voiceID, SupertonicModelPins::bundled().artifacts());
}

bool LiveAdaptiveSetupReadings::isBuiltinModelCached(const QString& preferenceValue)
{
    // The engine loads only a pack whose install receipt vouches for it: the
    // same check says whether the model is on this computer.
    const LanguageModelPack* pack = LanguageModelPacks::forModel(preferenceValue);
    // A preference value that belongs to no built-in pack is an ordinary "not cached", not an
    // error.
    if (!pack)
        return false;
    const RegionalModelCatalog& packs = catalog();
    try {
        // The installed directory is looked up through the released pack, so files on disk do not
        // count once the catalog no longer releases their pack.
        const auto released = packs.releasedPackIfAny(pack->repository, pack->revision, {pack->fileName}, true);
        return released
               && packs.downloader().installedPackDirectory(released->pack, released->manifest.status).has_value();
    } catch (const std::exception&) {
        return false; // a manifest that cannot be read releases nothing
    }
}

bool LiveAdaptiveSetupReadings::isQwenVoicePackInstalled(bool largeModel)
{
    // Picks the same artifact for a given flag as preloadQwenVoice does, so the answer concerns
    // the pack which that call provisions.
    return QwenSpeechPackLookup::installedVerifiedPack(largeModel ? SpeechModelPackManifest::qwen3TTS17BCustomVoice()
                                                                  : SpeechModelPackManifest::qwen3TTS06BCustomVoice());
}

bool LiveAdaptiveSetupReadings::hasNemotronFiles()
{
    return streaming().hasInstalledFiles();
}

std::optional<QString> LiveAdaptiveSetupReadings::nemotronVerifiedDirectory()
{
    return streaming().manifestVerifiedDirectory();
}

bool LiveAdaptiveSetupReadings::isQwenRuntimeVerified()
{
    // The folder is derived from the server executable's path just as in speechRuntimeFolder, so
    // both speak of the same runtime.
    return QwenSpeechRuntimeInstaller::isVerifiedRuntime(
        QwenSpeechRuntime::folderOf(QwenSpeechRuntime::serverExecutablePath()));
}

} // namespace qm
