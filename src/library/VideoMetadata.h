// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qm {

// What was known of a downloaded video, kept inside its library item. Every
// field is optional and an absent one is left out of the stored object.
struct VideoMetadata {
    struct Chapter {
        std::optional<double> startTime;
        std::optional<double> endTime;
        std::optional<QString> title;

        QJsonObject toJson() const; // throws json::JsonError on a non-finite time
        static Chapter fromJson(const QJsonObject& object);
        bool operator==(const Chapter&) const = default;
    };

    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QString> uploader;
    std::optional<QString> uploaderURL;
    std::optional<QString> channel;
    std::optional<QString> channelID;
    std::optional<QString> channelURL;
    std::optional<QString> uploadDate;
    std::optional<qint64> duration;
    std::optional<qint64> viewCount;
    std::optional<qint64> likeCount;
    std::optional<qint64> dislikeCount;
    std::optional<qint64> commentCount;
    std::optional<double> averageRating;
    std::optional<qint64> ageLimit;
    std::optional<QString> language;
    std::optional<QStringList> tags;
    std::optional<QStringList> categories;
    std::optional<QString> thumbnailURL;
    std::optional<QString> webpageURL;
    std::optional<QString> extractor;
    std::optional<QString> extractorKey;
    std::optional<std::vector<Chapter>> chapters;

    // The record the link-download helper's info JSON describes; none when the
    // bytes are not a JSON object. A value of an unusable type leaves only its
    // field absent (a whole list when one element is unusable); whole numbers
    // given with a fraction are truncated toward zero, and numbers beyond 64
    // bits are absent. Never throws.
    static std::optional<VideoMetadata> parse(const QByteArray& infoJson);

    // The most of the helper's info JSON that is read, from its output or its
    // info file: one link's description with every format stays far below it.
    static constexpr qint64 maximumInfoJsonBytes = 64 * 1024 * 1024;

    // Throws json::JsonError when a number is not finite.
    QJsonObject toJson() const;
    // Ignores unknown keys; throws json::JsonError on a value of the wrong type.
    static VideoMetadata fromJson(const QJsonObject& object);

    // "YYYYMMDD" as "YYYY-MM-DD"; any other text unchanged.
    std::optional<QString> formattedUploadDate() const;
    // "m:ss" under an hour, "h:mm:ss" from an hour; nothing unless positive.
    std::optional<QString> formattedDuration() const;
    // 999, "1.5K", "12K", "2.3M".
    static std::optional<QString> compactCount(std::optional<qint64> count);

    bool operator==(const VideoMetadata&) const = default;
};

size_t qHash(const VideoMetadata::Chapter& chapter, size_t seed = 0);
size_t qHash(const VideoMetadata& metadata, size_t seed = 0);

} // namespace qm
