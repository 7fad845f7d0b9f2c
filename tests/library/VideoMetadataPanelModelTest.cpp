// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/SettingsKeys.h"
#include "library/view/VideoMetadataPanelModel.h"
#include "support/fakes/FakeWebLinkOpener.h"

#include <gtest/gtest.h>

namespace qm::test {
namespace {

// Checks how the video panel turns a metadata record into the texts and lists it shows. Each test
// fills a VideoMetadata, hands it over with setMetadata and reads the panel's properties and list
// models back; links end in a fake opener that logs its calls. The number and unit texts depend on
// the interface language, which lives in shared defaults, so the fixture sets English first and a
// test that changes it sets it back.
class VideoMetadataPanelModelTest : public ::testing::Test {
protected:
    void SetUp() override { SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QStringLiteral("en")); }

    // The panel is built with a reference to the opener, so the opener has to be declared first:
    // it is then constructed before the panel and destroyed after it.
    FakeWebLinkOpener webLinks;
    VideoMetadataPanelModel panel{webLinks};

    // Flattens a list to one string per entry so that whole lists can be compared. An entry
    // without a label gives its text alone; one with a label but no text keeps the bar, as in
    // "1:06:40|".
    static QStringList texts(const LabeledTextListModel& list)
    {
        QStringList result;
        for (const auto& [label, text] : list.entries())
            result.append(label.isEmpty() ? text : label + QLatin1Char('|') + text);
        return result;
    }
};

TEST_F(VideoMetadataPanelModelTest, ARecordWithOnlyATitleShowsTheHeadingAndNothingElse)
{
    // The dislike count is set although no row is expected: the statistics leave dislikes out.
    VideoMetadata record;
    record.title = QStringLiteral("A talk");
    record.dislikeCount = 5;
    panel.setMetadata(record);

    EXPECT_TRUE(panel.shown());
    EXPECT_FALSE(panel.opensOriginal());
    EXPECT_EQ(panel.stats()->rowCount(), 0);
    EXPECT_EQ(panel.uploader(), QString());
    EXPECT_EQ(panel.description(), QString());
    EXPECT_EQ(panel.tags()->rowCount(), 0);
    EXPECT_EQ(panel.chapters()->rowCount(), 0);

    panel.setMetadata(std::nullopt);
    EXPECT_FALSE(panel.shown());
}

TEST_F(VideoMetadataPanelModelTest, StatisticsInOrderEachOnlyWhenPresent)
{
    // 3725 s is 1 h, 2 min and 5 s. Counts below 10000 keep one rounded decimal, so 9999 gives
    // 10.0K; from 10000 on the rest is cut, so 999999 gives 999K and not 1000K. A duration of zero
    // gives no row, just like an absent one.
    const struct {
        const char* name;
        std::optional<qint64> duration, views, likes, comments;
        QStringList stats;
    } cases[] = {
        {"zero duration", 0, {}, {}, {}, {}},
        {"59 s", 59, {}, {}, {}, {u"clock|0:59"_qs}},
        {"an hour less a second", 3599, {}, {}, {}, {u"clock|59:59"_qs}},
        {"an hour and more", 3725, 999, 1234, 9999, {u"clock|1:02:05"_qs, u"eye|999 views"_qs, u"heart|1.2K likes"_qs, u"bubble.left|10.0K comments"_qs}},
        {"large counts", {}, 12345, 999999, 3400000, {u"eye|12K views"_qs, u"heart|999K likes"_qs, u"bubble.left|3.4M comments"_qs}},
    };
    for (const auto& c : cases) {
        VideoMetadata record;
        record.duration = c.duration;
        record.viewCount = c.views;
        record.likeCount = c.likes;
        record.commentCount = c.comments;
        panel.setMetadata(record);
        EXPECT_EQ(texts(*panel.stats()), c.stats) << c.name;
    }

    // The record is not set again: the panel still holds the last case, and its texts must change
    // with the setting alone.
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QStringLiteral("es"));
    EXPECT_EQ(texts(*panel.stats()).last(), u"bubble.left|3.4M comentarios"_qs) << "the units follow the language";
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QStringLiteral("en"));
}

TEST_F(VideoMetadataPanelModelTest, OpenOriginalOnlyForWebAddresses)
{
    const struct {
        QString address;
        bool opens;
    } cases[] = {
        {u"https://video.example/watch?v=abc"_qs, true},
        {u"HTTP://video.example/x"_qs, true},
        {u"ftp://video.example/file"_qs, false},
        {u"file:///etc/passwd"_qs, false},
        {u"javascript:alert(1)"_qs, false},
        {u"video.example/watch"_qs, false},
        {u"https://"_qs, false},
        {u"not a link at all"_qs, false},
    };
    for (const auto& c : cases) {
        VideoMetadata record;
        record.webpageURL = c.address;
        panel.setMetadata(record);
        // The log is emptied for each case so that the size below counts this case only.
        // openOriginal is called even when opensOriginal is false, because the model itself has to
        // refuse and not rely on a hidden button.
        webLinks.clearCalls();
        EXPECT_EQ(panel.opensOriginal(), c.opens) << c.address.toStdString();
        panel.openOriginal();
        EXPECT_EQ(webLinks.calls().size(), c.opens ? 1 : 0) << c.address.toStdString();
    }
    VideoMetadata record;
    record.webpageURL = u"https://video.example/watch?v=abc"_qs;
    panel.setMetadata(record);
    panel.openOriginal();
    EXPECT_EQ(webLinks.calls().last(), u"webLinks.open(https://video.example/watch?v=abc)"_qs);
}

TEST_F(VideoMetadataPanelModelTest, UploaderDescriptionTagsAndChapters)
{
    VideoMetadata record;
    record.uploader = u"Ana"_qs;
    record.uploadDate = u"20240131"_qs;
    record.description = u"  \n one line \n"_qs;
    QStringList tags;
    for (int i = 1; i <= 23; ++i)
        tags.append(u"t%1"_qs.arg(i));
    record.tags = tags;
    record.chapters = std::vector<VideoMetadata::Chapter>{{std::nullopt, std::nullopt, u"Intro"_qs},
                                                          {4000.0, std::nullopt, std::nullopt},
                                                          {90.9, std::nullopt, u"Middle"_qs}};
    panel.setMetadata(record);

    EXPECT_EQ(panel.uploader(), u"Ana"_qs);
    EXPECT_EQ(panel.uploadDate(), u"2024-01-31"_qs);
    EXPECT_EQ(panel.description(), u"one line"_qs);
    EXPECT_EQ(panel.descriptionToggleTitle(), u"Show more"_qs) << "however short the description";
    panel.toggleDescription();
    EXPECT_TRUE(panel.descriptionExpanded());
    EXPECT_EQ(panel.descriptionToggleTitle(), u"Show less"_qs);
    // Of the 23 tags 20 are shown, which leaves the "+3 more" checked below.
    EXPECT_EQ(panel.tags()->rowCount(), VideoMetadataPanelModel::shownTags);
    EXPECT_EQ(texts(*panel.tags()).first(), u"#t1"_qs);
    EXPECT_EQ(panel.moreTagsText(), u"+3 more"_qs);
    EXPECT_EQ(texts(*panel.chapters()), (QStringList{u"??:??|Intro"_qs, u"1:06:40|"_qs, u"1:30|Middle"_qs}));

    // The panel is still expanded from above. Exactly 20 tags is the edge at which nothing is left
    // over, so the "more" text disappears.
    record.description = u" \t\n "_qs;
    record.uploadDate.reset();
    record.tags = tags.first(20);
    panel.setMetadata(record);
    EXPECT_FALSE(panel.descriptionExpanded()) << "another record starts collapsed";
    EXPECT_EQ(panel.description(), QString());
    EXPECT_EQ(panel.uploadDate(), QString());
    EXPECT_EQ(panel.moreTagsText(), QString());
    EXPECT_EQ(panel.tags()->rowCount(), 20);
}

} // namespace
} // namespace qm::test
