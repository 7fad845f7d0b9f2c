// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/SpeechModelFolderCheck.h"

#include "core/AppFolders.h"
#include "core/Localization.h"
#include "models/adaptive/AdaptiveModelSpec.h"
#include "models/adaptive/SetupFailureText.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace qm {

namespace {

// The repository the Whisper-family models come from, as the catalog pins it.
QString whisperRepository()
{
    for (const AdaptiveModelSpec& spec : AdaptiveModelSpec::catalog()) {
        // The first Whisper entry with a repository decides for all models; without one the result
        // is empty and no default folders are formed.
        if (spec.runtime == AdaptiveModelRuntime::coreMLWhisper && !spec.repository.isEmpty())
            return spec.repository;
    }
    return {};
}

QStringList defaultModelFolders(const QString& modelName)
{
    const QString repository = whisperRepository();
    // An empty model name would make the path end at the repository folder itself, which would
    // then be judged as if it were a model.
    if (repository.isEmpty() || modelName.isEmpty())
        return {};
    const QString relative = QStringLiteral("huggingface/models/") + repository + u'/' + modelName;
    QStringList folders{appDataFolder(QStringLiteral("huggingface")) + u'/' + relative};
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The Documents copy is looked at only when the system names such a folder; otherwise the path
    // would begin at the root.
    if (!documents.isEmpty())
        folders.append(documents + u'/' + relative);
    return folders;
}

// A folder the engine started to fill: the configuration and, for each of
// its three compiled parts, the description, the program and the weights.
bool isIncomplete(const QDir& folder)
{
    if (!isUsableLocalFile(folder.filePath(QStringLiteral("config.json"))))
        return true;
    // With the configuration this makes ten files: 1 + 3 parts × 3 files. One that is absent or
    // empty is enough to call the folder incomplete.
    for (const char* part : {"AudioEncoder", "MelSpectrogram", "TextDecoder"}) {
        const QString partFolder = QString::fromLatin1(part) + QStringLiteral(".mlmodelc/");
        for (const char* file : {"coremldata.bin", "model.mil", "weights/weight.bin"}) {
            if (!isUsableLocalFile(folder.filePath(partFolder + QString::fromLatin1(file))))
                return true;
        }
    }
    return false;
}

} // namespace

bool hasIncompleteSpeechModelFolder(const QString& modelName)
{
    return hasIncompleteSpeechModelFolder(defaultModelFolders(modelName));
}

bool hasIncompleteSpeechModelFolder(const QStringList& folders)
{
    for (const QString& path : folders) {
        // A folder that does not exist is not incomplete, since no download began there. One
        // incomplete folder decides the answer even when another holds a full copy, and an empty
        // list gives false.
        if (QFileInfo(path).isDir() && isIncomplete(QDir(path)))
            return true;
    }
    return false;
}

bool isUsableLocalFile(const QString& path)
{
    const QFileInfo info(path);
    // The size test makes an empty file left by a broken download count as missing. QFileInfo
    // follows symbolic links, so a link to a filled file passes.
    return info.isFile() && info.size() > 0;
}

CausedFailure speechPreparationFailure(const QString& modelName, const CausedFailure& engineNote)
{
    // The disk is asked before the engine's note is considered: a partly filled folder has a clear
    // remedy, so its advice wins over whatever the engine said.
    if (hasIncompleteSpeechModelFolder(modelName))
        return {localizedFromDefaults(QStringLiteral(
                    "The speech model did not finish downloading. Press Install again — it continues where it stopped.")),
                engineNote.cause};
    // A note that is blank or reads like installer output is replaced by the general sentence, but
    // its cause is still passed on.
    const QString note = engineNote.message.trimmed();
    if (!note.isEmpty() && !looksLikeInstallerOutput(note))
        return {note, engineNote.cause};
    return {localizedFromDefaults(QStringLiteral(
                "The speech model could not be prepared. Check the internet connection and press Install again.")),
            engineNote.cause};
}

} // namespace qm
