// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/WhisperModelFiles.h"

#include "speech/whisper/WhisperGgmlModelFile.h"

#include <QDir>
#include <QFileInfo>

namespace qm {

QStringList WhisperModelFiles::requiredRelativePaths(const QString& model)
{
    if (const std::optional<QString> file = WhisperGgmlModelFile::fileName(model))
        return {*file};
    return {};
}

QSet<QString> WhisperModelFiles::requiredWhisperModelFiles(const QString& model)
{
    const QStringList paths = requiredRelativePaths(model);
    return QSet<QString>(paths.begin(), paths.end());
}

QString WhisperModelFiles::variantFolder(const QString& packDirectory, const QString&)
{
    return packDirectory;
}

bool WhisperModelFiles::isUsableLocalFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile() && info.size() > 0;
}

ModelFolderCheck WhisperModelFiles::missingModelFiles(const QString& model, const QString& folder)
{
    const QStringList required = requiredRelativePaths(model);
    if (required.isEmpty())
        return {ModelFolderCheck::Kind::missingFiles, {model}};
    if (!QFileInfo(folder).isDir())
        return {ModelFolderCheck::Kind::missingFiles, required};
    const QDir dir(folder);
    QStringList missing;
    for (const QString& path : required) {
        if (!isUsableLocalFile(dir.filePath(path)))
            missing.append(path);
    }
    if (!missing.isEmpty())
        return {ModelFolderCheck::Kind::missingFiles, missing};
    return {};
}

} // namespace qm
