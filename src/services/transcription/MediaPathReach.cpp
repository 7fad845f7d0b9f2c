// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/MediaPathReach.h"

#include "core/Localization.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>

namespace qm {

namespace {

bool exceedsSystemLimits(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (native.size() >= PATH_MAX)
        return true;
    const QList<QByteArray> components = native.split('/');
    return std::any_of(components.begin(), components.end(),
                       [](const QByteArray& component) { return component.size() > NAME_MAX; });
}

} // namespace

std::optional<QString> unreachableMediaPathReason(const QString& path)
{
    if (QFileInfo(path).isFile())
        return std::nullopt;
    if (path.contains(QChar::ReplacementCharacter))
        return localizedFromDefaults(
            u"The name of this file is not valid text, so it cannot be opened. Rename the file and try again."_qs);
    if (exceedsSystemLimits(path))
        return localizedFromDefaults(
            u"The path of this file is too long to open. Move the file to a folder with a shorter path and try again."_qs);
    return std::nullopt;
}

} // namespace qm
