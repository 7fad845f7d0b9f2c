// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Json.h"
#include "library/VideoMetadata.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace qm {
namespace {

// Checks the video record in its three roles: the texts formatted from its fields, the JSON object
// it is stored as, and its reading from an info JSON. The two readers differ in strictness.
// fromJson takes the record's own keys and throws on a value of the wrong type, while parse takes
// the info's keys, leaves an unusable field absent and keeps the rest. In all of them an absent
// field differs from one that is zero or an empty list.
TEST(VideoMetadata, FormattersFollowTheirThresholds)
{
    VideoMetadata metadata;
    EXPECT_FALSE(metadata.formattedUploadDate());
    EXPECT_FALSE(metadata.formattedDuration());
    // Eight characters are split 4-2-2; a text of another length comes back unchanged.
    metadata.uploadDate = QStringLiteral("20240501");
    EXPECT_EQ(metadata.formattedUploadDate(), QStringLiteral("2024-05-01"));
    metadata.uploadDate = QStringLiteral("2024-05");
    EXPECT_EQ(metadata.formattedUploadDate(), QStringLiteral("2024-05"));

    // Zero and negative durations give no text. Hours appear from 3600 s on, and only then are the
    // minutes padded: 37230 = 10 * 3600 + 20 * 60 + 30.
    const std::pair<qint64, std::optional<QString>> durations[] = {
        {0, std::nullopt}, {-5, std::nullopt}, {59, "0:59"}, {3599, "59:59"}, {3600, "1:00:00"}, {37230, "10:20:30"}};
    for (const auto& [seconds, text] : durations) {
        metadata.duration = seconds;
        EXPECT_EQ(metadata.formattedDuration(), text) << seconds;
    }

    // One rounded decimal up to 9999 (1550 is 1.55K, shown as 1.6K), then whole thousands with the
    // rest cut up to 999999, then millions with one decimal again.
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
    // An empty list is a value of its own and must not come back as an absent one.
    metadata.categories = QStringList{};
    metadata.extractorKey = QStringLiteral("Youtube");
    metadata.chapters = std::vector<VideoMetadata::Chapter>{{0.0, 12.5, QStringLiteral("Intro")}, {12.5, {}, {}}};
    // The object goes through text and back, so the comparison also covers how the numbers are
    // written: 9007199254740993 is 2^53 + 1 and would return as ...992 if it passed through a
    // double.
    const QJsonObject object = json::parseObject(json::write(metadata.toJson()));
    // The second chapter has only a start, so its other keys are left out instead of being stored
    // as null.
    EXPECT_EQ(object.value("chapters").toArray().at(1).toObject().keys(), QStringList{"startTime"});
    EXPECT_EQ(VideoMetadata::fromJson(object), metadata);

    // A key the record doesn't know is skipped, not treated as an error.
    QJsonObject withUnknown = object;
    withUnknown.insert("formats", QJsonArray{});
    EXPECT_EQ(VideoMetadata::fromJson(withUnknown), metadata);
    // Each pair replaces one valid value by one of the wrong type, including an element inside
    // tags and a field inside a chapter. 1.5 fails because a count must be whole.
    for (const auto& [key, value] : std::vector<std::pair<QString, QJsonValue>>{
             {"title", 1}, {"viewCount", 1.5}, {"tags", QJsonArray{1}}, {"chapters", QJsonObject{}},
             {"chapters", QJsonArray{QJsonObject{{"startTime", "0"}}}}, {"averageRating", "4"}}) {
        QJsonObject broken = object;
        broken.insert(key, value);
        EXPECT_THROW(VideoMetadata::fromJson(broken), json::JsonError) << key.toStdString();
    }
}

// Parses an info JSON written as text.
std::optional<VideoMetadata> parsed(const char* infoJson)
{
    return VideoMetadata::parse(QByteArray(infoJson));
}

TEST(VideoMetadata, ParseGivesNoRecordForAnythingButAnObject)
{
    for (const char* text : {"[1, 2]", "\"title\"", "{\"title\": \"Cut", ""})
        EXPECT_EQ(parsed(text), std::nullopt) << text;
    // An empty object is still an object: it gives a record without fields, which differs from no
    // record at all.
    const auto empty = parsed("{}");
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, VideoMetadata{});
    EXPECT_TRUE(empty->toJson().isEmpty());
}

TEST(VideoMetadata, ParseReadsTheInfoKeysAndLeavesOnlyUnusableFieldsAbsent)
{
    // Numbers with a fraction are cut towards zero where a whole one is kept: 212.9 becomes 212
    // and -3.5 becomes -3. The count 1e20 exceeds the 64-bit maximum of about 9.2e18 and is
    // dropped. "title" wins over "fulltitle", and a link is taken as text without a check.
    const auto full = parsed(R"j({"title": "Talk", "fulltitle": "Talk (full)", "description": "", "uploader": "U",
        "uploader_url": "not a link", "channel": "C", "channel_id": "UC1", "channel_url": "https://c", "upload_date":
        "20240501", "duration": 212.9, "view_count": 1234, "like_count": -3.5, "dislike_count": "7",
        "comment_count": 1e20, "average_rating": 4, "age_limit": 18, "language": "en", "tags": ["a", "b"],
        "categories": [], "thumbnail": "https://t", "webpage_url": "https://w", "extractor": "youtube",
        "extractor_key": "Youtube", "formats": [],
        "chapters": [{"start_time": 0, "end_time": 12.5, "title": "Intro"}, {}]})j");
    ASSERT_TRUE(full);
    VideoMetadata expected;
    expected.title = QStringLiteral("Talk");
    expected.description = QString(QStringLiteral(""));
    expected.uploader = QStringLiteral("U");
    expected.uploaderURL = QStringLiteral("not a link");
    expected.channel = QStringLiteral("C");
    expected.channelID = QStringLiteral("UC1");
    expected.channelURL = QStringLiteral("https://c");
    expected.uploadDate = QStringLiteral("20240501");
    expected.duration = 212;
    expected.viewCount = 1234;
    expected.likeCount = -3;
    expected.averageRating = 4.0;
    expected.ageLimit = 18;
    expected.language = QStringLiteral("en");
    expected.tags = QStringList{"a", "b"};
    expected.categories = QStringList{};
    expected.thumbnailURL = QStringLiteral("https://t");
    expected.webpageURL = QStringLiteral("https://w");
    expected.extractor = QStringLiteral("youtube");
    expected.extractorKey = QStringLiteral("Youtube");
    expected.chapters = std::vector<VideoMetadata::Chapter>{{0.0, 12.5, QStringLiteral("Intro")}, {}};
    EXPECT_EQ(*full, expected) << "a string count, and one beyond 64 bits, are absent; the rest is kept";
    // 212 s is 3 * 60 + 32.
    EXPECT_EQ(full->formattedDuration(), QStringLiteral("3:32"));
    EXPECT_EQ(VideoMetadata::compactCount(full->viewCount), QStringLiteral("1.2K"));
    EXPECT_EQ(parsed(R"({"view_count": 9007199254740993})")->viewCount, 9007199254740993LL)
        << "an integer past a double's precision stays exact";

    struct Case {
        const char* infoJson;
        VideoMetadata expected;
    };
    // Builds an expected record that differs from an empty one in the given change only.
    const auto with = [](auto change) {
        VideoMetadata metadata;
        change(metadata);
        return metadata;
    };
    // "fulltitle" steps in when "title" is missing or not a string. Lists are taken whole or not
    // at all: one null tag or one chapter that isn't an object drops the entire list. A chapter
    // that is an object stays, and only its unusable fields are absent.
    const Case cases[] = {
        {R"({"fulltitle": "Full"})", with([](auto& m) { m.title = QStringLiteral("Full"); })},
        {R"({"title": 3, "fulltitle": "Full"})", with([](auto& m) { m.title = QStringLiteral("Full"); })},
        {R"({"title": "", "fulltitle": "Full"})", with([](auto& m) { m.title = QString(QStringLiteral("")); })},
        {R"({"duration": 0})", with([](auto& m) { m.duration = 0; })},
        {R"({"duration": "212"})", {}},
        {R"({"view_count": null})", {}},
        {R"({"view_count": 12345})", with([](auto& m) { m.viewCount = 12345; })},
        {R"({"tags": ["a", null]})", {}},
        {R"({"chapters": []})", with([](auto& m) { m.chapters = std::vector<VideoMetadata::Chapter>{}; })},
        {R"({"chapters": [{}, 1]})", {}},
        {R"({"chapters": [{"start_time": "1", "title": 2}]})",
         with([](auto& m) { m.chapters = std::vector<VideoMetadata::Chapter>{{}}; })},
        {R"({"average_rating": "4.5"})", {}},
    };
    for (const Case& item : cases)
        EXPECT_EQ(parsed(item.infoJson), item.expected) << item.infoJson;
}

TEST(VideoMetadata, AnAbsentAndAZeroCountAreDifferentRecordsAndStoreDifferently)
{
    // Zero views is a known count and has to be stored; were it treated as absent, a reload would
    // lose it.
    VideoMetadata zero;
    zero.viewCount = 0;
    EXPECT_NE(zero, VideoMetadata{});
    EXPECT_NE(qHash(zero), qHash(VideoMetadata{}));
    EXPECT_EQ(VideoMetadata{}.toJson(), QJsonObject{});
    EXPECT_EQ(zero.toJson(), (QJsonObject{{"viewCount", 0}}));
    // A stored null reads as absent, whereas a string in a count's place throws.
    EXPECT_EQ(VideoMetadata::fromJson(QJsonObject{{"viewCount", QJsonValue::Null}}), VideoMetadata{});
    EXPECT_THROW(VideoMetadata::fromJson(QJsonObject{{"viewCount", "0"}}), json::JsonError);
    EXPECT_EQ(VideoMetadata::compactCount(2500000), QStringLiteral("2.5M"));
    VideoMetadata sevenCharacters;
    sevenCharacters.uploadDate = QStringLiteral("2024051");
    EXPECT_EQ(sevenCharacters.formattedUploadDate(), QStringLiteral("2024051"));
}

} // namespace
} // namespace qm
