// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/SpeakerModelFiles.h"

#include <QDir>

namespace qm {

const SpeakerModelFiles::Part SpeakerModelFiles::segmentation{
    "onnx-community/pyannote-segmentation-3.0", "733a93b6473d019a773298e08cefa686894b1854",
    "pyannote-segmentation-3.0-onnx", "onnx/model.onnx"};
const SpeakerModelFiles::Part SpeakerModelFiles::embedding{
    "Wespeaker/wespeaker-voxceleb-resnet34", "ff1ac5bca8ef11e90662b879aa923979e0bd277b",
    "wespeaker-voxceleb-resnet34-onnx", "voxceleb_resnet34.onnx"};

QString SpeakerModelFiles::partFolder(const QString& store, const Part& part)
{
    return QDir::cleanPath(store + u'/' + QString::fromLatin1(part.installDirectory) + u'/'
                           + QString::fromLatin1(part.revision));
}

QString SpeakerModelFiles::segmentationPath(const QString& store)
{
    return QDir(partFolder(store, segmentation)).filePath(QString::fromLatin1(segmentation.file));
}

QString SpeakerModelFiles::embeddingPath(const QString& store)
{
    return QDir(partFolder(store, embedding)).filePath(QString::fromLatin1(embedding.file));
}

} // namespace qm
