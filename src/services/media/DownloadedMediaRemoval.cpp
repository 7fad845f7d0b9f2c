// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/DownloadedMediaRemoval.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace qm {

namespace {

void removeIfRegularFile(const QString& path)
{
    // isFile() looks through a link to its target, so links need their own test to be left alone.
    const QFileInfo info(path);
    if (!info.isSymLink() && info.isFile())
        QFile::remove(path);
}

} // namespace

void removeDownloadedMedia(const QString& mediaPath)
{
    if (mediaPath.isEmpty())
        return;
    const QFileInfo media(mediaPath);
    QFile::remove(mediaPath);
    // Only the last extension is dropped: "clip.en.m4a" gives "clip.en".
    const QString base = media.completeBaseName();
    if (base.isEmpty())
        return;
    const QDir folder = media.dir();
    QStringList companions{base + QStringLiteral(".info.json")};
    // For "clip.m4a" this adds "clip.m4a.part" and "clip.part", and likewise for the other
    // endings. Without an extension both stems are equal, and the repeated names find nothing.
    for (const QString& stem : {media.fileName(), base}) {
        for (const char* suffix : {".part", ".ytdl", ".temp"})
            companions.append(stem + QLatin1String(suffix));
    }
    for (const QString& name : companions)
        removeIfRegularFile(folder.filePath(name));
}

} // namespace qm
