// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/QwenSpeechSidecarConfiguration.h"

#include "core/AppFolders.h"
#include "core/settings/SettingsKeys.h"
#include "models/RegionalModelCatalog.h"
#include "platform/StandardFolders.h"
#include "speech/server/QwenSpeechRuntime.h"
#include "speech/server/QwenSpeechSidecarError.h"

#include <QDir>
#include <QSet>

namespace qm {

namespace {

using Artifact = SpeechModelPackManifest::Artifact;
using Readiness = RegionalModelCatalog::ReleasedPackReadiness;

// Turns the stored settings into a description of the wanted speech server: its switches and
// address, its folders and its list of pinned packs. The settings first select artifacts, then
// each artifact is resolved to a folder, either under the plain pack root or, when the feature is
// on and a catalog is given, through the regional catalog. Nothing is kept between calls, so a
// changed setting or a newly installed pack shows up in the next result. An exception while
// resolving one pack abandons the whole configuration, so a caller gets a complete list or none.
QString productFolder(const QString& item)
{
    return StandardFolders::applicationSupport() + QStringLiteral("/Quillmarsh/") + item;
}

// The identity comes from the pinned artifact, but the folder and the file list come from the
// catalog's verified pack, so later integrity checks compare against what the catalog vouched for
// and not the artifact's own list.
QwenSpeechSidecarPack regionalPack(const Artifact& artifact, const RegionalModelCatalog::VerifiedPack& verified)
{
    QwenSpeechSidecarPack pack;
    pack.repository = artifact.repository;
    pack.revision = artifact.revision;
    pack.localDirectory = QDir::cleanPath(verified.directory);
    pack.regionalInstallDirectory = artifact.regionalInstallDirectory;
    for (const auto& file : verified.files)
        pack.integrityFiles.append({file.relativePath, file.byteCount, file.sha256});
    return pack;
}

// With the feature on, a pack the regional distribution releases must be
// installed and verified; one it does not release keeps its own folder.
QwenSpeechSidecarPack resolvedPack(const Artifact& artifact, const QString& packRoot,
                                   const RegionalModelCatalog& catalog)
{
    const Readiness readiness =
        catalog.releasedPackReadiness(artifact.repository, artifact.revision, artifact.requiredPaths(), false);
    // Only `unavailable` falls back to the plain folder. A released pack that is absent throws
    // instead, so an older copy under the pack root is not quietly used in its place.
    switch (readiness.kind) {
    case Readiness::Kind::unavailable:
        return QwenSpeechSidecarConfiguration::legacyPack(artifact, packRoot);
    case Readiness::Kind::notInstalled:
        throw QwenSpeechSidecarError::regionalPackNotInstalled(artifact.repository);
    case Readiness::Kind::adoptable:
    case Readiness::Kind::verified:
        break;
    }
    // A usable readiness kind can still arrive without a pack; this check keeps the dereference
    // below valid and reports the case as not installed.
    if (!readiness.pack)
        throw QwenSpeechSidecarError::regionalPackNotInstalled(artifact.repository);
    return regionalPack(artifact, *readiness.pack);
}

} // namespace

QList<SpeechModelPackManifest::Artifact> QwenSpeechSidecarConfiguration::selectedArtifacts(const UserDefaults& defaults,
                                                                                          bool hasVoiceReference)
{
    QList<Artifact> artifacts;
    if (SettingsKeys::transcriptionEngineRaw.read(defaults) == QStringLiteral("qwen3asr")) {
        // Any stored mode other than "quality" selects the smaller pack, so an unknown or missing
        // value still yields a model.
        const bool quality = SettingsKeys::qwenASRModeRaw.read(defaults) == QStringLiteral("quality");
        artifacts.append(quality ? SpeechModelPackManifest::qwen3ASR17B() : SpeechModelPackManifest::qwen3ASR06B());
    }
    if (SettingsKeys::ttsEngineRaw.read(defaults) == QStringLiteral("qwen3tts")) {
        const bool studio = SettingsKeys::qwenTTSModeRaw.read(defaults) == QStringLiteral("studio");
        artifacts.append(studio ? SpeechModelPackManifest::qwen3TTS17BCustomVoice()
                                : SpeechModelPackManifest::qwen3TTS06BCustomVoice());
        // The cloning pack comes on top of the chosen voice pack. Consent without a stored
        // reference, or a reference without consent, adds nothing.
        if (SettingsKeys::qwenVoiceCloneConsent.read(defaults) && hasVoiceReference)
            artifacts.append(SpeechModelPackManifest::qwen3TTS17BBase());
    }
    return artifacts;
}

QwenSpeechSidecarPack QwenSpeechSidecarConfiguration::legacyPack(const Artifact& artifact, const QString& packRoot)
{
    QwenSpeechSidecarPack pack;
    pack.repository = artifact.repository;
    pack.revision = artifact.revision;
    QString repositoryFolder = artifact.repository;
    // Flattening the slash keeps a repository to one folder level: "owner/name" at revision "r1"
    // becomes "owner--name/r1" below the root.
    repositoryFolder.replace(u'/', QStringLiteral("--"));
    pack.localDirectory = QDir::cleanPath(packRoot + u'/' + repositoryFolder + u'/' + artifact.revision);
    pack.integrityFiles = artifact.integrityFiles;
    return pack;
}

QwenSpeechSidecarConfiguration QwenSpeechSidecarConfiguration::current(const Sources& sources)
{
    // `sources.defaults` must not be null; the other two sources may be left empty.
    const UserDefaults& defaults = *sources.defaults;
    QwenSpeechSidecarConfiguration configuration;
    configuration.enabled = SettingsKeys::qwenSpeechPackEnabled.read(defaults);
    configuration.serverURLRaw = SettingsKeys::qwenAudioServerURLRaw.read(defaults);
    configuration.executable = QwenSpeechRuntime::serverExecutablePath();
    configuration.hfHome = productFolder(QStringLiteral("hf-home"));
    configuration.runtimeDirectory = productFolder(QStringLiteral("qwen-speech-runtime"));
    configuration.logPath = StandardFolders::logs() + QStringLiteral("/Quillmarsh/qwen-speech-sidecar.log");
    // The same relative name goes into the folder lookup and onto its result, so both spellings
    // have to change together.
    configuration.packRoot = appDataFolder(QStringLiteral("mlx-audio-packs")) + QStringLiteral("/mlx-audio-packs");
    configuration.regionalRoot = appDataFolder(QStringLiteral("models/v1")) + QStringLiteral("/models/v1");

    const bool hasReference = sources.hasVoiceReference && sources.hasVoiceReference();
    QSet<QString> folders;
    for (const Artifact& artifact : selectedArtifacts(defaults, hasReference)) {
        // With the feature off the catalog is not consulted, so a missing regional pack cannot
        // make this throw while the server is unwanted.
        const QwenSpeechSidecarPack pack = configuration.enabled && sources.catalog
                                               ? resolvedPack(artifact, configuration.packRoot, *sources.catalog)
                                               : legacyPack(artifact, configuration.packRoot);
        // The first pack to claim a path wins and later ones are dropped, which keeps the
        // selection order.
        if (folders.contains(pack.packPath()))
            continue;
        folders.insert(pack.packPath());
        configuration.packs.append(pack);
    }
    return configuration;
}

} // namespace qm
