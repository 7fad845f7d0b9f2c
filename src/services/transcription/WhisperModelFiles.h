// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/transcription/ModelFolderCheck.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

// The files a Whisper model folder must hold and the checks on them. Only file
// attributes are read here; digests are the regional installer's business.
class WhisperModelFiles {
public:
    // The ten files of a complete folder, relative to it: each compiled
    // component's three files, then "config.json".
    static const QStringList& requiredRelativePaths();
    // The same paths prefixed with "<model>/", as a pack lists them.
    static QSet<QString> requiredWhisperModelFiles(const QString& model);

    // A regular file larger than zero bytes (links are followed).
    static bool isUsableLocalFile(const QString& path);

    // What `folder` holds for `model`; a folder that does not exist misses
    // every required file.
    static ModelFolderCheck missingModelFiles(const QString& model, const QString& folder);

    // The packaged tokenizer folder of the model's family ("large" before
    // "small"), when the application resources hold one.
    static std::optional<QString> packageTokenizerFolder(const QString& model);
    // The same lookup below a given resources folder.
    static std::optional<QString> packageTokenizerFolder(const QString& model, const QString& resourcesFolder);
};

} // namespace qm
