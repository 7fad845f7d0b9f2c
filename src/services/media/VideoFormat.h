// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace qm::MediaDownloader {

// One choice of the video download options: "Best available", a picture
// height, or a sound-only file.
struct VideoFormat {
    // What is saved. The raw text of each case is its name.
    enum class Kind { video, audioM4A, audioOriginal, audioWAV };

    qint64 height = -1;  // -1 for "Best available", 0 for sound only
    QString label;       // the English label, looked up by the view that shows it
    Kind kind = Kind::video;
    std::optional<qint64> approxBytes;

    // "video-1080", "video--1", "audioM4A-0" …
    QString id() const;
    bool operator==(const VideoFormat&) const = default;

    static QString rawValue(Kind kind);
    static std::optional<Kind> kindFromRawValue(const QString& raw);
};

size_t qHash(const VideoFormat& format, size_t seed = 0);

} // namespace qm::MediaDownloader
