// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace qm {

// The file extensions that count as transcribable media: lower case, without
// the dot. Built once on first use; safe to read from any thread.
const QSet<QString>& audioFileExtensions();  // 36 entries
const QSet<QString>& videoFileExtensions();  // 32 entries
const QSet<QString>& mediaFileExtensions();  // the union, 68 entries

// Whether a path or file name ends in a media extension, in any case
// ("Clip.MP4" is media, a name without an extension is not).
bool hasMediaExtension(const QString& path);

namespace MediaDownloader {

// Media acquisition's name for the media set: only the extension of a link's
// path decides, never the content.
const QSet<QString>& mediaExtensions();
// The same entries in ascending order (the page search builds its pattern from it).
const QStringList& sortedMediaExtensions();

} // namespace MediaDownloader

} // namespace qm
