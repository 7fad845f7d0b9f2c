// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace qm {

// The five pinned Qwen3 speech packs: where each comes from, where it is
// installed, how large it is and which files prove it complete. Constant data.
//
// The SHA-256 digests of the packs' files are release data that this build
// does not carry: every integrity file's digest is empty, and a pack with an
// empty digest never passes the on-disk verification (nothing is hashed).
// Tests build artifacts of their own with the digests of fixture files.
class SpeechModelPackManifest {
public:
    struct IntegrityFile {
        QString relativePath;
        qint64 byteCount = 0;
        // 64 lower-case hexadecimal digits; empty when not known in this build.
        QString sha256;

        friend bool operator==(const IntegrityFile&, const IntegrityFile&) = default;
    };

    struct Artifact {
        QString repository;
        QString revision;
        std::optional<QString> regionalInstallDirectory;
        qint64 downloadBytes = 0;
        QString license;
        QList<IntegrityFile> integrityFiles;

        // Every integrity file's path, and "config.json" (required without a
        // size or digest).
        QSet<QString> requiredPaths() const;

        friend bool operator==(const Artifact&, const Artifact&) = default;
    };

    static const Artifact& qwen3ASR06B();
    static const Artifact& qwen3ASR17B();
    static const Artifact& qwen3TTS06BCustomVoice();
    static const Artifact& qwen3TTS17BCustomVoice();
    static const Artifact& qwen3TTS17BBase();
    // In this order: ASR 0.6B, ASR 1.7B, TTS 0.6B CustomVoice, TTS 1.7B
    // CustomVoice, TTS 1.7B Base.
    static const QList<Artifact>& allArtifacts();

    SpeechModelPackManifest() = delete;
};

} // namespace qm
