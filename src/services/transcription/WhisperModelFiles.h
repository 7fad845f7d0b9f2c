// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/transcription/ModelFolderCheck.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace qm {

// The files a Whisper model folder must hold and the checks on them. Only file
// attributes are read here; digests are the regional installer's business.
// In this build a variant is one ggml file (WhisperGgmlModelFile) at the root
// of its pack, which carries the vocabulary too, so the variant's folder is
// the pack's install directory and no tokenizer files are looked for.
class WhisperModelFiles {
public:
    // The files of a complete folder, relative to it: the variant's ggml file;
    // none for a variant this build has no model file for.
    static QStringList requiredRelativePaths(const QString& model);
    // The same paths as the variant's pack lists them.
    static QSet<QString> requiredWhisperModelFiles(const QString& model);
    // The variant's folder inside its pack's install directory.
    static QString variantFolder(const QString& packDirectory, const QString& model);

    // A regular file larger than zero bytes (links are followed).
    static bool isUsableLocalFile(const QString& path);

    // What `folder` holds for `model`; a folder that does not exist misses
    // every required file, and a variant without a model file misses itself.
    static ModelFolderCheck missingModelFiles(const QString& model, const QString& folder);
};

} // namespace qm
