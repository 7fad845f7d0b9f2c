// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Json.h"
#include "library/VideoMetadata.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace qm {
namespace {

TEST(VideoMetadata, FormattersFollowTheirThresholds)
{
    VideoMetadata metadata;
    EXPECT_FALSE(metadata.formattedUploadDate());
    EXPECT_FALSE(metadata.formattedDuration());
    metadata.uploadDate = QStringLiteral("20240501");
    EXPECT_EQ(metadata.formattedUploadDate(), QStringLiteral("2024-05-01"));
    metadata.uploadDate = QStringLiteral("2024-05");
    EXPECT_EQ(metadata.formattedUploadDate(), QStringLiteral("2024-05"));

    const std::pair<qint64, std::optional<QString>> durations[] = {
        {0, std::nullopt}, {-5, std::nullopt}, {59, "0:59"}, {3599, "59:59"}, {3600, "1:00:00"}, {37230, "10:20:30"}};
    for (const auto& [seconds, text] : durations) {
        metadata.duration = seconds;
        EXPECT_EQ(metadata.formattedDuration(), text) << seconds;
    }

    const std::pair<std::optional<qint64>, std::optional<QString>> counts[] = {{std::nullopt, std::nullopt},
        {999, "999"}, {1000, "1.0K"}, {1550, "1.6K"}, {9999, "10.0K"}, {10000, "10K"}, {999999, "999K"},
        {1000000, "1.0M"}, {2345678, "2.3M"}};
    for (const auto& [count, text] : counts)
        EXPECT_EQ(VideoMetadata::compactCount(count), text) << count.value_or(-1);
}

TEST(VideoMetadata, StoredObjectLeavesAbsentFieldsOutAndReadsBackEveryField)
{
    EXPECT_TRUE(VideoMetadata{}.toJson().isEmpty());

    VideoMetadata metadata;
    metadata.title = QStringLiteral("Talk");
    metadata.channelID = QStringLiteral("UC1");
    metadata.duration = 61;
    metadata.viewCount = 9007199254740993LL; // beyond a double's exact range
    metadata.averageRating = 4.25;
    metadata.ageLimit = 18;
    metadata.tags = QStringList{"a", "b"};
    metadata.categories = QStringList{};
    metadata.extractorKey = QStringLiteral("Youtube");
    metadata.chapters = std::vector<VideoMetadata::Chapter>{{0.0, 12.5, QStringLiteral("Intro")}, {12.5, {}, {}}};
    const QJsonObject object = json::parseObject(json::write(metadata.toJson()));
    EXPECT_EQ(object.value("chapters").toArray().at(1).toObject().keys(), QStringList{"startTime"});
    EXPECT_EQ(VideoMetadata::fromJson(object), metadata);

    QJsonObject withUnknown = object;
    withUnknown.insert("formats", QJsonArray{});
    EXPECT_EQ(VideoMetadata::fromJson(withUnknown), metadata);
    for (const auto& [key, value] : std::vector<std::pair<QString, QJsonValue>>{
             {"title", 1}, {"viewCount", 1.5}, {"tags", QJsonArray{1}}, {"chapters", QJsonObject{}},
             {"chapters", QJsonArray{QJsonObject{{"startTime", "0"}}}}, {"averageRating", "4"}}) {
        QJsonObject broken = object;
        broken.insert(key, value);
        EXPECT_THROW(VideoMetadata::fromJson(broken), json::JsonError) << key.toStdString();
    }
}

} // namespace
} // namespace qm
