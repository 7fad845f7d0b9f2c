// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/VideoMetadata.h"

#include "base/Json.h"
#include "base/JsonFields.h"
#include "library/internal/RecordHash.h"
#include "library/internal/RecordJson.h"

#include <QJsonArray>

namespace qm {

using namespace library;

QJsonObject VideoMetadata::Chapter::toJson() const
{
    QJsonObject object;
    insertOptional(object, QStringLiteral("startTime"), startTime);
    insertOptional(object, QStringLiteral("endTime"), endTime);
    insertOptional(object, QStringLiteral("title"), title);
    return object;
}

VideoMetadata::Chapter VideoMetadata::Chapter::fromJson(const QJsonObject& object)
{
    Chapter chapter;
    chapter.startTime = optionalDouble(object, QStringLiteral("startTime"));
    chapter.endTime = optionalDouble(object, QStringLiteral("endTime"));
    chapter.title = json::optionalString(object, QStringLiteral("title"));
    return chapter;
}

namespace {

// The text fields in one table, so that writing and reading cannot drift apart.
using TextField = std::optional<QString> VideoMetadata::*;
const std::pair<const char*, TextField> textFields[] = {
    {"title", &VideoMetadata::title},
    {"description", &VideoMetadata::description},
    {"uploader", &VideoMetadata::uploader},
    {"uploaderURL", &VideoMetadata::uploaderURL},
    {"channel", &VideoMetadata::channel},
    {"channelID", &VideoMetadata::channelID},
    {"channelURL", &VideoMetadata::channelURL},
    {"uploadDate", &VideoMetadata::uploadDate},
    {"language", &VideoMetadata::language},
    {"thumbnailURL", &VideoMetadata::thumbnailURL},
    {"webpageURL", &VideoMetadata::webpageURL},
    {"extractor", &VideoMetadata::extractor},
    {"extractorKey", &VideoMetadata::extractorKey},
};

using IntField = std::optional<qint64> VideoMetadata::*;
const std::pair<const char*, IntField> intFields[] = {
    {"duration", &VideoMetadata::duration},
    {"viewCount", &VideoMetadata::viewCount},
    {"likeCount", &VideoMetadata::likeCount},
    {"dislikeCount", &VideoMetadata::dislikeCount},
    {"commentCount", &VideoMetadata::commentCount},
    {"ageLimit", &VideoMetadata::ageLimit},
};

using ListField = std::optional<QStringList> VideoMetadata::*;
const std::pair<const char*, ListField> listFields[] = {
    {"tags", &VideoMetadata::tags},
    {"categories", &VideoMetadata::categories},
};

} // namespace

QJsonObject VideoMetadata::toJson() const
{
    QJsonObject object;
    for (const auto& [key, field] : textFields)
        insertOptional(object, QLatin1StringView(key), this->*field);
    for (const auto& [key, field] : intFields)
        insertOptional(object, QLatin1StringView(key), this->*field);
    for (const auto& [key, field] : listFields)
        insertOptional(object, QLatin1StringView(key), this->*field);
    insertOptional(object, QStringLiteral("averageRating"), averageRating);
    insertOptionalRecords(object, QStringLiteral("chapters"), chapters);
    return object;
}

VideoMetadata VideoMetadata::fromJson(const QJsonObject& object)
{
    VideoMetadata metadata;
    for (const auto& [key, field] : textFields)
        metadata.*field = json::optionalString(object, QLatin1StringView(key));
    for (const auto& [key, field] : intFields)
        metadata.*field = optionalInt(object, QLatin1StringView(key));
    for (const auto& [key, field] : listFields)
        metadata.*field = optionalStringList(object, QLatin1StringView(key));
    metadata.averageRating = optionalDouble(object, QStringLiteral("averageRating"));
    metadata.chapters = optionalRecords<Chapter>(object, QStringLiteral("chapters"));
    return metadata;
}

std::optional<QString> VideoMetadata::formattedUploadDate() const
{
    if (!uploadDate)
        return std::nullopt;
    if (uploadDate->size() != 8)
        return uploadDate;
    return QStringLiteral("%1-%2-%3").arg(uploadDate->left(4), uploadDate->mid(4, 2), uploadDate->mid(6, 2));
}

std::optional<QString> VideoMetadata::formattedDuration() const
{
    if (!duration || *duration <= 0)
        return std::nullopt;
    const qint64 hours = *duration / 3600;
    const qint64 minutes = *duration % 3600 / 60;
    const qint64 seconds = *duration % 60;
    if (hours == 0)
        return QString::asprintf("%lld:%02lld", minutes, seconds);
    return QString::asprintf("%lld:%02lld:%02lld", hours, minutes, seconds);
}

std::optional<QString> VideoMetadata::compactCount(std::optional<qint64> count)
{
    if (!count)
        return std::nullopt;
    if (*count < 1000)
        return QString::number(*count);
    if (*count < 10000)
        return QString::asprintf("%.1fK", static_cast<double>(*count) / 1000.0);
    if (*count < 1000000)
        return QString::number(*count / 1000) + QLatin1Char('K');
    return QString::asprintf("%.1fM", static_cast<double>(*count) / 1000000.0);
}

} // namespace qm

namespace qm {

size_t qHash(const VideoMetadata::Chapter& chapter, size_t seed)
{
    seed = library::hashOf(chapter.startTime, seed);
    seed = library::hashOf(chapter.endTime, seed);
    return library::hashOf(chapter.title, seed);
}

size_t qHash(const VideoMetadata& metadata, size_t seed)
{
    for (const auto& [key, field] : textFields)
        seed = library::hashOf(metadata.*field, seed);
    for (const auto& [key, field] : intFields)
        seed = library::hashOf(metadata.*field, seed);
    for (const auto& [key, field] : listFields)
        seed = library::hashOf(metadata.*field, seed);
    seed = library::hashOf(metadata.averageRating, seed);
    return library::hashOf(metadata.chapters, seed);
}

} // namespace qm
