// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/VideoFormat.h"

namespace qm::MediaDownloader {

// Gives each kind of download a fixed text and finds the kind again from it; the id and the hash
// of a format build on that text. kindFromRawValue compares against rawValue, so a new kind needs
// a case here and a place in that list.
QString VideoFormat::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::video: return QStringLiteral("video");
    case Kind::audioM4A: return QStringLiteral("audioM4A");
    case Kind::audioOriginal: return QStringLiteral("audioOriginal");
    case Kind::audioWAV: return QStringLiteral("audioWAV");
    }
    return {};
}

std::optional<VideoFormat::Kind> VideoFormat::kindFromRawValue(const QString& raw)
{
    for (const Kind kind : {Kind::video, Kind::audioM4A, Kind::audioOriginal, Kind::audioWAV}) {
        // The match is exact, including case: "audiom4a" gives nullopt.
        if (rawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

QString VideoFormat::id() const
{
    return rawValue(kind) + u'-' + QString::number(height);
}

size_t qHash(const VideoFormat& format, size_t seed)
{
    // The size counts by a presence marker first, so "absent" and 0 differ.
    return qHashMulti(seed, format.height, format.label, VideoFormat::rawValue(format.kind),
                      format.approxBytes.has_value(), format.approxBytes.value_or(0));
}

} // namespace qm::MediaDownloader
