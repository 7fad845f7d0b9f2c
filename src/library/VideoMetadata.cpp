// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/VideoMetadata.h"

#include "base/Json.h"
#include "base/JsonFields.h"
#include "library/internal/RecordHash.h"
#include "library/internal/RecordJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVariant>

#include <cmath>

namespace qm {

using namespace library;

// Moves a video's record between the helper's info JSON, the stored object and the short texts
// shown for it. Tables pair each key with a member pointer, so storing, loading and hashing loop
// over the same members; the info JSON has tables of its own because its keys differ. The two
// readers treat a value of the wrong type differently: parse leaves the field absent, while
// fromJson lets the shared readers throw. The average rating and the chapters are in no table, so
// each of these methods names them itself.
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
// A text member added to the struct needs a row here, or it is neither stored nor hashed, and one
// in infoTextFields if the info JSON supplies it.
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

// The info JSON's own keys of the same fields ("title" has a fallback).
const std::pair<const char*, TextField> infoTextFields[] = {
    {"description", &VideoMetadata::description},
    {"uploader", &VideoMetadata::uploader},
    {"uploader_url", &VideoMetadata::uploaderURL},
    {"channel", &VideoMetadata::channel},
    {"channel_id", &VideoMetadata::channelID},
    {"channel_url", &VideoMetadata::channelURL},
    {"upload_date", &VideoMetadata::uploadDate},
    {"language", &VideoMetadata::language},
    {"thumbnail", &VideoMetadata::thumbnailURL},
    {"webpage_url", &VideoMetadata::webpageURL},
    {"extractor", &VideoMetadata::extractor},
    {"extractor_key", &VideoMetadata::extractorKey},
};

// These go through infoWhole, so a duration of 212.7 is kept as 212.
const std::pair<const char*, IntField> infoIntFields[] = {
    {"duration", &VideoMetadata::duration},
    {"view_count", &VideoMetadata::viewCount},
    {"like_count", &VideoMetadata::likeCount},
    {"dislike_count", &VideoMetadata::dislikeCount},
    {"comment_count", &VideoMetadata::commentCount},
    {"age_limit", &VideoMetadata::ageLimit},
};

// An empty string is still a string and gives a present, empty value; null, numbers and missing
// keys give none.
std::optional<QString> infoText(const QJsonValue& value)
{
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

// Qt reports whole JSON numbers as doubles too, so a start time written as 0 is accepted.
std::optional<double> infoDecimal(const QJsonValue& value)
{
    return value.isDouble() ? std::optional(value.toDouble()) : std::nullopt;
}

// An integer the reader kept exactly stays exact; a fraction is truncated
// toward zero; a number outside the signed 64-bit range is no count at all.
std::optional<qint64> infoWhole(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    // The variant shows how Qt stored the number. Taking an integer through double would lose
    // digits above 2^53: 9007199254740993 would come back as 9007199254740992.
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    const double number = std::trunc(value.toDouble());
    // The largest qint64, 2^63 - 1, has no exact double and would round up to this value, so the
    // bound itself is excluded above. -2^63 is exact and still fits, hence the strict comparison
    // below.
    constexpr double limit = 9223372036854775808.0; // 2^63
    // This must come before the cast, because converting a double outside the qint64 range is
    // undefined behaviour. 1e19 ends here, while -1.5 has become -1 and passes.
    if (!std::isfinite(number) || number >= limit || number < -limit)
        return std::nullopt;
    return static_cast<qint64>(number);
}

std::optional<QStringList> infoTextList(const QJsonValue& value)
{
    // An empty array passes and gives a present, empty list, which differs from an absent one in
    // comparison.
    if (!value.isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue element : value.toArray()) {
        if (!element.isString())
            return std::nullopt;
        list << element.toString();
    }
    return list;
}

// Only an element that is not an object drops the whole list. An unusable value inside a chapter
// costs just that value: a start of 0 with a text as end gives a chapter with start 0 and no end.
std::optional<std::vector<VideoMetadata::Chapter>> infoChapters(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    std::vector<VideoMetadata::Chapter> chapters;
    for (const QJsonValue element : value.toArray()) {
        if (!element.isObject())
            return std::nullopt;
        const QJsonObject object = element.toObject();
        // The values are matched to Chapter's members by position. Start and end have the same
        // type, so swapping them, here or in the struct, would still compile.
        chapters.push_back({infoDecimal(object.value(QStringLiteral("start_time"))),
                            infoDecimal(object.value(QStringLiteral("end_time"))),
                            infoText(object.value(QStringLiteral("title")))});
    }
    return chapters;
}

} // namespace

QJsonObject VideoMetadata::toJson() const
{
    // QJsonObject orders its entries by key, so the order of the tables does not affect the stored
    // object.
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
    // The record is filled locally, so a reader that throws halfway leaves the caller with no
    // partly read record.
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

std::optional<VideoMetadata> VideoMetadata::parse(const QByteArray& infoJson)
{
    const QJsonDocument document = QJsonDocument::fromJson(infoJson);
    // Malformed bytes give a null document, so this one test turns away both broken JSON and a
    // top-level array.
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject info = document.object();
    VideoMetadata metadata;
    metadata.title = infoText(info.value(QStringLiteral("title")));
    // The fallback applies when title is missing or not a string; an empty title counts as present
    // and stays.
    if (!metadata.title)
        metadata.title = infoText(info.value(QStringLiteral("fulltitle")));
    for (const auto& [key, field] : infoTextFields)
        metadata.*field = infoText(info.value(QLatin1StringView(key)));
    for (const auto& [key, field] : infoIntFields)
        metadata.*field = infoWhole(info.value(QLatin1StringView(key)));
    metadata.averageRating = infoDecimal(info.value(QStringLiteral("average_rating")));
    metadata.tags = infoTextList(info.value(QStringLiteral("tags")));
    metadata.categories = infoTextList(info.value(QStringLiteral("categories")));
    metadata.chapters = infoChapters(info.value(QStringLiteral("chapters")));
    return metadata;
}

std::optional<QString> VideoMetadata::formattedUploadDate() const
{
    if (!uploadDate)
        return std::nullopt;
    // The length alone decides whether the text is cut: 20240131 has eight characters and becomes
    // 2024-01-31, while 2024 is returned as it is.
    if (uploadDate->size() != 8)
        return uploadDate;
    // The arg overload with several strings fills all places in one pass, so a percent sign inside
    // one part is not taken for a placeholder.
    return QStringLiteral("%1-%2-%3").arg(uploadDate->left(4), uploadDate->mid(4, 2), uploadDate->mid(6, 2));
}

std::optional<QString> VideoMetadata::formattedDuration() const
{
    if (!duration || *duration <= 0)
        return std::nullopt;
    const qint64 hours = *duration / 3600;
    // The operators run left to right: for 3725 the remainder is 125, which gives 2 minutes. With
    // 1 hour and 5 seconds the result is 1:02:05.
    const qint64 minutes = *duration % 3600 / 60;
    const qint64 seconds = *duration % 60;
    // Minutes are padded only behind an hour, so 65 seconds read 1:05.
    if (hours == 0)
        return QString::asprintf("%lld:%02lld", minutes, seconds);
    return QString::asprintf("%lld:%02lld:%02lld", hours, minutes, seconds);
}

std::optional<QString> VideoMetadata::compactCount(std::optional<qint64> count)
{
    if (!count)
        return std::nullopt;
    // Negative counts also leave here, written out in full.
    if (*count < 1000)
        return QString::number(*count);
    if (*count < 10000)
        return QString::asprintf("%.1fK", static_cast<double>(*count) / 1000.0);
    // Integer division cuts instead of rounding: 12999 gives 12K, and 999999 gives 999K, so 1000K
    // cannot appear.
    if (*count < 1000000)
        return QString::number(*count / 1000) + QLatin1Char('K');
    // There is no larger unit, so a billion reads 1000.0M.
    return QString::asprintf("%.1fM", static_cast<double>(*count) / 1000000.0);
}

} // namespace qm

namespace qm {

// Each result seeds the next call, so the order of the fields is part of the hash.
size_t qHash(const VideoMetadata::Chapter& chapter, size_t seed)
{
    seed = library::hashOf(chapter.startTime, seed);
    seed = library::hashOf(chapter.endTime, seed);
    return library::hashOf(chapter.title, seed);
}

// Covers the same members as the defaulted equality. One left out here would still be compared,
// but records differing only in it would share a hash.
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
