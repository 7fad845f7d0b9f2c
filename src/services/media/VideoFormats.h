// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/FormatSelection.h"
#include "services/media/VideoFormat.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qm::MediaDownloader {

// The rules that turn the helper's list of formats for a link into the choices
// of the download options, and a choice back into the format ids to fetch.
// Pure functions of their arguments. Format dictionaries with missing or wrongly
// typed values are read with defaults, never rejected.

// The choices in display order: "Best available" and one per height (highest
// first), then "M4A", the site's own sound track, and "WAV".
QList<VideoFormat> formatChoices(const QList<QJsonObject>& formats, std::optional<double> durationSeconds);

// The best formats up to `height` (-1: no limit; 0: sound only).
std::optional<FormatSelection> selectFormats(const QList<QJsonObject>& formats, qint64 height);
std::optional<FormatSelection> formatSelection(const QList<QJsonObject>& formats, const VideoFormat& format);

// The size of what selectFormats picks for `height`; none unless every chosen
// format states its size.
std::optional<qint64> estimatedBytes(qint64 height, const QList<QJsonObject>& formats);
// "filesize", else "filesize_approx", as a byte count.
std::optional<qint64> formatSize(const QJsonObject& format);
// "AAC 128 kbps", "Opus 160 kbps", "WEBM" …
QString audioLabel(const QJsonObject& format);

// The notice shown when the site does not offer the height asked for, in the
// interface language; none otherwise ("Best available" never gives one).
std::optional<QString> resolutionNotice(qint64 requestedHeight, qint64 selectedHeight);

// The selection's ids as the helper's "-f" value: picture first, joined by ",".
QString formatIdArgument(const FormatSelection& selection);

} // namespace qm::MediaDownloader
