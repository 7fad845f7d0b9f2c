// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/SrtExport.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "services/transcription/FreshFiles.h"
#include "services/transcription/SrtText.h"

#include <QDir>
#include <QFileInfo>

namespace qm {

namespace {

// One spelling per file, so "./talk.mp4" and a link to it count as the same media.
QString samePathForm(const QString& path)
{
    const QFileInfo info(path);
    // The canonical path resolves links but is empty for a file that does not exist, so a media
    // file deleted since then is compared by its cleaned absolute path instead.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

SrtExportOutcome failed(const QString& description)
{
    return SrtExportOutcome{false, {}, formatPlaceholders(localized(u"SRT export failed: %@"_qs), {description})};
}

} // namespace

SrtExportOutcome exportSrtBesideMedia(const QString& mediaPath, const std::vector<TranscriptionSegment>& segments,
                                      const std::optional<QString>& transcribedMediaPath)
{
    // The absent path is ruled out first because it is dereferenced next; a result that came from
    // no file gets the same refusal as one from another file.
    if (!transcribedMediaPath || samePathForm(*transcribedMediaPath) != samePathForm(mediaPath))
        return failed(localized(u"The latest transcript is not from this file."_qs));
    if (segments.empty())
        return failed(localized(u"The latest transcript has no timed segments to export."_qs));
    const QFileInfo media(mediaPath);
    try {
        // One extension is asked for, so front() is its path. Only the last suffix is dropped:
        // "talk.part1.mp4" gives the base name "talk.part1".
        const QString path =
            freshfiles::claimFreeNames(media.absolutePath(), media.completeBaseName(), {u"srt"_qs}).front();
        freshfiles::fillClaimedFile(path, srtText(segments).toUtf8());
        return SrtExportOutcome{
            true, path, formatPlaceholders(localized(u"SRT saved: %@"_qs), {QFileInfo(path).fileName()})};
    } catch (const FreshFileError& error) {
        // Only a FreshFileError becomes a note; other exceptions reach the caller.
        return failed(error.description());
    }
}

} // namespace qm
