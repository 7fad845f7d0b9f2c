// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/WhisperModelFiles.h"

#include "core/ApplicationResources.h"

#include <QDir>
#include <QFileInfo>

namespace qm {

namespace {

QStringList buildRequiredPaths()
{
    QStringList paths;
    for (const char* component : {"MelSpectrogram", "AudioEncoder", "TextDecoder"}) {
        const QString folder = QString::fromLatin1(component) + u".mlmodelc/"_qs;
        for (const char* file : {"coremldata.bin", "model.mil", "weights/weight.bin"})
            paths.append(folder + QString::fromLatin1(file));
    }
    paths.append(u"config.json"_qs);
    return paths;
}

} // namespace

const QStringList& WhisperModelFiles::requiredRelativePaths()
{
    static const QStringList paths = buildRequiredPaths();
    return paths;
}

QSet<QString> WhisperModelFiles::requiredWhisperModelFiles(const QString& model)
{
    QSet<QString> paths;
    for (const QString& path : requiredRelativePaths())
        paths.insert(model + u'/' + path);
    return paths;
}

bool WhisperModelFiles::isUsableLocalFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile() && info.size() > 0;
}

ModelFolderCheck WhisperModelFiles::missingModelFiles(const QString& model, const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return {ModelFolderCheck::Kind::missingFiles, requiredRelativePaths()};
    const QDir dir(folder);
    QStringList missing;
    for (const QString& path : requiredRelativePaths()) {
        if (!isUsableLocalFile(dir.filePath(path)))
            missing.append(path);
    }
    if (!missing.isEmpty())
        return {ModelFolderCheck::Kind::missingFiles, missing};
    if (isUsableLocalFile(dir.filePath(u"tokenizer.json"_qs)) && isUsableLocalFile(dir.filePath(u"tokenizer_config.json"_qs)))
        return {};
    if (packageTokenizerFolder(model))
        return {};
    return {ModelFolderCheck::Kind::tokenizerUnavailable, {}};
}

std::optional<QString> WhisperModelFiles::packageTokenizerFolder(const QString& model)
{
    return packageTokenizerFolder(model, ApplicationResources::folder());
}

std::optional<QString> WhisperModelFiles::packageTokenizerFolder(const QString& model, const QString& resourcesFolder)
{
    const QString name = model.toLower();
    QString family;
    if (name.contains(u"large"_qs))
        family = u"openai_whisper-large-v3"_qs;
    else if (name.contains(u"small"_qs))
        family = u"openai_whisper-small"_qs;
    else
        return std::nullopt;
    const QString folder = QDir(resourcesFolder).filePath(u"Tokenizers/"_qs + family);
    if (!QFileInfo(QDir(folder).filePath(u"tokenizer.json"_qs)).isFile())
        return std::nullopt;
    return folder;
}

} // namespace qm
