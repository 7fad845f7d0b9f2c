// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/server/SpeechModelPackManifest.h"

#include <QList>
#include <QString>

#include <optional>

namespace qm {

// One pinned speech pack on disk: the directory the speech server loads, and
// the files that must be exactly there. The server is handed only a directory
// that sits where the pin says, holds every pinned file with its pinned size
// and digest, and is reached through no symbolic link; a pack installed by the
// regional distribution must hold nothing else (its install receipt aside).
struct QwenSpeechSidecarPack {
    QString repository;
    QString revision;
    // The directory the server loads; as stored, it is the load request's
    // model name.
    QString localDirectory;
    // The install directory's name under the regional models root; none for a
    // pack kept under the pack root.
    std::optional<QString> regionalInstallDirectory;
    QList<SpeechModelPackManifest::IntegrityFile> integrityFiles;

    // The pack's identity on the server: `localDirectory` standardised.
    QString packPath() const;

    // The pin is well formed and `localDirectory` is exactly the pinned place:
    // packRoot/<owner--name>/<revision>, or regionalRoot/<install dir>/<revision>.
    // Touches no file. An empty digest (release data this build does not carry)
    // is accepted here; such a pack then never verifies.
    static bool isValidPin(const QwenSpeechSidecarPack& pack, const QString& packRoot,
                           const std::optional<QString>& regionalRoot);
    // The pack directory and every pinned file pass the checks above. Sizes,
    // paths and the file set are all checked before any file is hashed. Never
    // throws; any failure gives false. Reads the disk: never on the main thread.
    static bool verifyOnDisk(const QwenSpeechSidecarPack& pack);
    // Everything below `directory` (hidden files included) is a directory, a
    // pinned file or the top-level install receipt, and every pinned file is
    // there as a regular file. A symbolic link anywhere fails.
    static bool holdsExactlyPinnedFiles(const QwenSpeechSidecarPack& pack, const QString& directory);
    // Not empty, not absolute, and no empty, "." or ".." piece.
    static bool isSafeRelativePath(const QString& path);

    static constexpr const char* installReceiptName = "quillmarsh-model-receipt.json";

    friend bool operator==(const QwenSpeechSidecarPack&, const QwenSpeechSidecarPack&) = default;
};

} // namespace qm
