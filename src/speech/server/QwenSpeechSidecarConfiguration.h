// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/server/QwenSpeechSidecarPack.h"
#include "speech/server/SpeechModelPackManifest.h"

#include <QList>
#include <QString>

#include <functional>

namespace qm {

class RegionalModelCatalog;
class UserDefaults;

// What the local speech server should be: whether it is wanted, at which
// address, where its program, folders and log are, and which pinned packs it
// must hold. Rebuilt from the settings and the installed packs each time the
// manager reconciles; never stored. Folder paths carry no trailing separator.
struct QwenSpeechSidecarConfiguration {
    bool enabled = false;
    QString serverURLRaw;     // the address setting exactly as stored
    QString executable;       // the runtime's server program
    QString hfHome;           // the model-hub home handed to the server
    QString runtimeDirectory; // the server's working and log folder
    QString logPath;          // the private output log
    QString packRoot;         // packs kept outside the regional distribution
    QString regionalRoot;     // packs of the regional distribution
    QList<QwenSpeechSidecarPack> packs; // in selection order, one per folder

    // Where the configuration is read from.
    struct Sources {
        const UserDefaults* defaults = nullptr;
        std::function<bool()> hasVoiceReference; // a recorded voice reference is stored
        const RegionalModelCatalog* catalog = nullptr;
    };

    // The configuration for the present settings and installed packs. Reads
    // the disk (the regional catalog judges installed trees): a worker thread.
    // Throws QwenSpeechSidecarError::regionalPackNotInstalled for a released
    // regional pack that is not installed, and the catalog's own errors.
    static QwenSpeechSidecarConfiguration current(const Sources& sources);
    // The pinned packs the settings select, in order: recognition, then the
    // voice, then the voice-cloning pack.
    static QList<SpeechModelPackManifest::Artifact> selectedArtifacts(const UserDefaults& defaults,
                                                                      bool hasVoiceReference);
    // <packRoot>/<owner--name>/<revision>.
    static QwenSpeechSidecarPack legacyPack(const SpeechModelPackManifest::Artifact& artifact, const QString& packRoot);

    bool operator==(const QwenSpeechSidecarConfiguration&) const = default;
};

} // namespace qm
