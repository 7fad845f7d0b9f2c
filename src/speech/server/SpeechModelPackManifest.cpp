// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/SpeechModelPackManifest.h"

namespace qm {

namespace {

// Holds the pinned packs as constants, each built on the first call of its accessor and then
// handed out by reference for the rest of the run. The shared strings below are copied into the
// packs at that moment. They are set up during static initialisation, so no accessor may run
// earlier, from another file's static initialiser.
const QString license = u"Apache-2.0"_qs;
const QString weights = u"model.safetensors"_qs;
const QString tokenizer = u"speech_tokenizer/model.safetensors"_qs;
// The speech tokenizer is the same file in all three voice packs.
constexpr qint64 tokenizerBytes = 682'293'092;

// The digests are not part of this build; see the class comment.
SpeechModelPackManifest::IntegrityFile file(const QString& path, qint64 bytes)
{
    return {path, bytes, QString()};
}

} // namespace

QSet<QString> SpeechModelPackManifest::Artifact::requiredPaths() const
{
    // A set, so a pack that also lists config.json among its integrity files still yields it once.
    // The recognition packs give two paths, the voice packs three.
    QSet<QString> paths{u"config.json"_qs};
    for (const IntegrityFile& entry : integrityFiles)
        paths.insert(entry.relativePath);
    return paths;
}

const SpeechModelPackManifest::Artifact& SpeechModelPackManifest::qwen3ASR06B()
{
    // A local static is initialised once even when several threads make the first call together.
    // The download size is a figure of its own, not the sum of the listed files: here it exceeds
    // the weights by 4'544'335 bytes, so it must be updated separately when a pack changes.
    static const Artifact artifact{u"mlx-community/Qwen3-ASR-0.6B-8bit"_qs,
                                   u"89e96d92ba34aca20b3e29fb10cc284097d1219f"_qs,
                                   u"qwen3-asr-06b-8bit"_qs,
                                   1'010'773'761,
                                   license,
                                   {file(weights, 1'006'229'426)}};
    return artifact;
}

const SpeechModelPackManifest::Artifact& SpeechModelPackManifest::qwen3ASR17B()
{
    static const Artifact artifact{u"mlx-community/Qwen3-ASR-1.7B-8bit"_qs,
                                   u"a8379a2e2f9e313c9292cdf1af4055ab56d50d55"_qs,
                                   u"qwen3-asr-17b-8bit"_qs,
                                   2'467'859'030,
                                   license,
                                   {file(weights, 2'463'307'541)}};
    return artifact;
}

const SpeechModelPackManifest::Artifact& SpeechModelPackManifest::qwen3TTS06BCustomVoice()
{
    // With two listed files the sum is 1'006'772'520 + 682'293'092 = 1'689'065'612 bytes, again
    // below the download size, by 4'539'126.
    static const Artifact artifact{u"mlx-community/Qwen3-TTS-12Hz-0.6B-CustomVoice-4bit"_qs,
                                   u"08c72cad5e2fd0f41730c8bd1f28149585e46361"_qs,
                                   u"qwen3-tts-06b-customvoice-4bit"_qs,
                                   1'693'604'738,
                                   license,
                                   {file(weights, 1'006'772'520), file(tokenizer, tokenizerBytes)}};
    return artifact;
}

const SpeechModelPackManifest::Artifact& SpeechModelPackManifest::qwen3TTS17BCustomVoice()
{
    static const Artifact artifact{u"mlx-community/Qwen3-TTS-12Hz-1.7B-CustomVoice-8bit"_qs,
                                   u"41d3337e8b7f2843a75841595fc14e4b9a7a4b96"_qs,
                                   u"qwen3-tts-17b-customvoice-8bit"_qs,
                                   3'080'141'538,
                                   license,
                                   {file(weights, 2'393'308'931), file(tokenizer, tokenizerBytes)}};
    return artifact;
}

const SpeechModelPackManifest::Artifact& SpeechModelPackManifest::qwen3TTS17BBase()
{
    static const Artifact artifact{u"mlx-community/Qwen3-TTS-12Hz-1.7B-Base-8bit"_qs,
                                   u"e7dd0585652209fa0d7783659aad4e8a324de11c"_qs,
                                   u"qwen3-tts-17b-base-8bit"_qs,
                                   3'104'158'788,
                                   license,
                                   {file(weights, 2'417'320'525), file(tokenizer, tokenizerBytes)}};
    return artifact;
}

const QList<SpeechModelPackManifest::Artifact>& SpeechModelPackManifest::allArtifacts()
{
    // The list holds copies of the packs, so an element equals its accessor's artifact but has
    // another address: compare by value, not by pointer.
    static const QList<Artifact> artifacts{qwen3ASR06B(), qwen3ASR17B(), qwen3TTS06BCustomVoice(),
                                           qwen3TTS17BCustomVoice(), qwen3TTS17BBase()};
    return artifacts;
}

} // namespace qm
