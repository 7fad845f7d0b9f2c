// SPDX-License-Identifier: GPL-3.0-or-later
#include "LiveModelsPaneReadings.h"

#include "platform/PhysicalMemory.h"
#include "speech/gigaam/GigaAMEngine.h"
#include "speech/nemotron/NemotronStreamEngine.h"
#include "speech/server/QwenSpeechPackLookup.h"
#include "speech/server/QwenSpeechRuntime.h"
#include "speech/server/QwenSpeechRuntimeInstaller.h"
#include "speech/server/SpeechModelPackManifest.h"

namespace qm {

// Answers what is installed, loaded and available by asking the engines, the packs and the system
// anew on each call; no answer is stored here. The streaming answers come from the engine given at
// construction, the regional one from a shared engine for each size.
ModelsPaneReadings::SpeechServerFiles LiveModelsPaneReadings::speechServerFiles(bool largeRecognition, bool largeVoice)
{
    SpeechServerFiles files;
    files.runtimeReady = QwenSpeechRuntimeInstaller::isVerifiedRuntime(
        QwenSpeechRuntime::folderOf(QwenSpeechRuntime::serverExecutablePath()));
    // The two sizes are chosen independently, so a large recognition pack can be paired with a
    // small voice pack.
    files.recognitionPackDownloaded = QwenSpeechPackLookup::installedVerifiedPack(
        largeRecognition ? SpeechModelPackManifest::qwen3ASR17B() : SpeechModelPackManifest::qwen3ASR06B());
    files.voicePackDownloaded = QwenSpeechPackLookup::installedVerifiedPack(
        largeVoice ? SpeechModelPackManifest::qwen3TTS17BCustomVoice()
                   : SpeechModelPackManifest::qwen3TTS06BCustomVoice());
    return files;
}

ModelsPaneReadings::SpeechServerReadiness LiveModelsPaneReadings::speechServerReadiness()
{
    // No speech server runs on Linux: whatever answers on its port is not ours.
    return {};
}

bool LiveModelsPaneReadings::isStreamingEngineLoaded()
{
    return m_nemotron.hasSharedModels();
}

bool LiveModelsPaneReadings::streamingEngineFilesVerified()
{
    // The order matters: verification is asked for only once the files are known to be there.
    return m_nemotron.hasInstalledFiles() && m_nemotron.hasVerifiedInstallation();
}

bool LiveModelsPaneReadings::isRegionalPackInstalled(bool large)
{
    GigaAMEngine& engine = large ? GigaAMEngine::multilingualMaximum() : GigaAMEngine::multilingualCompact();
    return engine.resolveInstallation();
}

quint64 LiveModelsPaneReadings::physicalMemoryBytes()
{
    // The `qm::` prefix is needed: the bare name would find this method and call itself without
    // end.
    return qm::physicalMemoryBytes();
}

} // namespace qm
