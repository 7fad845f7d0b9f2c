// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/updates/AppcastFeed.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace qm {
namespace {

// Checks how update versions are ordered and which item of an RSS feed is offered to a running
// build. Feed text goes through AppcastFeed::parse, which throws when the text is no feed, and
// newestUpdate then compares the items with the running version and gives the one to offer, or
// nothing. The ordering is tested by itself first, since the choice of an item rests on it. The
// later tests are tables, where a new rule is one more row.
TEST(AppcastFeed, ComparesVersionsPartByPart)
{
    // The number is the expected sign: 1 when the first version is newer, -1 when it is older, 0
    // when they are equal. Parts compare as numbers, so 1.10 is above 1.9 because 10 is more than
    // 9. A further number makes a version newer, as 1.2.1 is above 1.2, but a letter suffix makes
    // it older, as 1.0b1 is below 1.0.
    const std::tuple<const char*, const char*, int> cases[] = {
        {"1.2", "1.2", 0},      {"1.10", "1.9", 1},   {"1.2", "1.2.1", -1}, {"2", "10", -1},
        {"1.0", "1.0b1", 1},    {"1.0b2", "1.0b1", 1}, {"57", "57", 0},      {"1.0.0", "1", 1},
        // A further zero still makes a version newer, as the updater has it.
        {"1.7.0", "1.7", 1},
        // A leading "v" before a digit labels the text and is not compared.
        {"v1.4.8", "1.4.7", 1}, {"v1.4.8", "1.4.8", 0}, {"1.4.8", "V1.4.8", 0}, {"v2", "V10", -1},
        {"v1.4.8", "1.4.9", -1},
    };
    for (const auto& [a, b, order] : cases) {
        const int result = compareVersions(QString::fromLatin1(a), QString::fromLatin1(b));
        // Only the sign of the result counts, so it is reduced to -1, 0 or 1 before it is
        // compared.
        EXPECT_EQ((result > 0) - (result < 0), order) << a << " vs " << b;
    }
}

TEST(AppcastFeed, FindsTheNewestItemNewerThanTheRunningBuild)
{
    // The versions appear both as elements of the item and as attributes of its enclosure, and
    // both forms must be read. The items are not in need of sorting by the caller: the choice is
    // made by version.
    const QByteArray xml = R"(<?xml version="1.0"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
  <channel>
    <item><title>Old</title><sparkle:version>9</sparkle:version></item>
    <item><title>New</title><enclosure url="u" sparkle:version="21" sparkle:shortVersionString="2.1"/></item>
    <item><title>Newer</title><sparkle:version>30</sparkle:version><sparkle:shortVersionString>3.0</sparkle:shortVersionString></item>
    <item><title>No version</title></item>
  </channel>
</rss>)";
    const AppcastFeed feed = AppcastFeed::parse(xml);
    // Four items go in and three come out, because the one without a version is dropped.
    ASSERT_EQ(feed.items.size(), 3);
    // This item has no short version string, so its plain version is what is displayed.
    EXPECT_EQ(feed.items[0].displayVersion, QStringLiteral("9"));
    // The comparison uses the plain version and the result shows the short one: 21 and 30 are both
    // above 10, 30 wins, and its display version is 3.0.
    EXPECT_EQ(feed.newestUpdate(QStringLiteral("10"))->displayVersion, QStringLiteral("3.0"));
    // An item must be strictly newer, so a build at 30 is not offered item 30.
    EXPECT_FALSE(feed.newestUpdate(QStringLiteral("30")).has_value());
}

// Wraps items in a feed that binds the updater's namespace to two prefixes:
// the usual "sparkle" and "sp", which must read the same.
QByteArray feedOf(const char* items)
{
    // The items are inserted as raw XML, so a row may use only the prefixes bound here. The prefix
    // "other" belongs to an unrelated namespace, for the row whose elements must be ignored.
    return QByteArray(R"(<?xml version="1.0"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"
     xmlns:sp="http://www.andymatuschak.org/xml-namespaces/sparkle" xmlns:other="urn:other">
  <channel>)") + items + "</channel></rss>";
}

TEST(AppcastFeed, OffersOnlyWhatThisBuildMayInstall)
{
    struct Case {
        const char* name;
        const char* items;
        // This is compared with an item's plain version. In the row with two prefixes the build is
        // 14: item 17 is a beta and 18 is for Windows, so 16 is chosen over 15 and shown as 1.6.
        const char* current;
        const char* offered; // display version, or empty when nothing is offered
    };
    // Items on a channel or for another system drop out before the newest is picked: in the first
    // row 1.6b1 and 1.7 both name a channel, which leaves 1.5. Versions inside a deltas element do
    // not count as the item's own, so a row with nothing else offers nothing.
    const Case cases[] = {
        {"a beta above a stable release offers the stable one",
         R"(<item><sparkle:version>1.6b1</sparkle:version><sparkle:channel>beta</sparkle:channel></item>
            <item><sparkle:version>1.5</sparkle:version></item>
            <item><sparkle:version>1.7</sparkle:version><sparkle:channel>nightly</sparkle:channel></item>)",
         "1.4", "1.5"},
        {"only betas above the running build offer nothing",
         R"(<item><sparkle:version>1.4</sparkle:version></item>
            <item><sparkle:version>1.5</sparkle:version><sparkle:channel>beta</sparkle:channel></item>)",
         "1.4", ""},
        {"an enclosure for another system is skipped",
         R"(<item><enclosure url="m" sparkle:os="macos" sparkle:version="2.0"/></item>
            <item><enclosure url="w" sparkle:os="windows" sparkle:version="3.0"/></item>
            <item><enclosure url="l" sparkle:version="1.5"/></item>)",
         "1.4", "1.5"},
        {"an item whose only build is for another system is skipped",
         R"(<item><sparkle:version>2.0</sparkle:version><enclosure url="m" sparkle:os="macos"/></item>
            <item><sparkle:version>1.5</sparkle:version><enclosure url="l"/></item>)",
         "1.4", "1.5"},
        {"an item marked for another system is skipped",
         R"(<item><sparkle:version>2.0</sparkle:version><sparkle:os>windows</sparkle:os></item>
            <item><sparkle:version>1.5</sparkle:version><sparkle:os>linux</sparkle:os></item>)",
         "1.4", "1.5"},
        {"an item's versions come from its enclosure for this system",
         R"(<item><enclosure url="m" sparkle:os="macos" sparkle:version="3.0" sparkle:shortVersionString="3.0"/>
                  <enclosure url="l" sparkle:os="linux" sparkle:version="2.0" sparkle:shortVersionString="2.0 for Linux"/></item>)",
         "1.4", "2.0 for Linux"},
        {"macOS version bounds neither admit nor refuse",
         R"(<item><sparkle:version>1.5</sparkle:version><sparkle:minimumSystemVersion>99.0</sparkle:minimumSystemVersion>
                  <sparkle:maximumSystemVersion>10.9</sparkle:maximumSystemVersion></item>
            <item><sparkle:version>1.3</sparkle:version><sparkle:minimumSystemVersion>10.13</sparkle:minimumSystemVersion></item>)",
         "1.4", "1.5"},
        {"a v-prefixed item newer than the build is offered",
         R"(<item><sparkle:version>v1.4.8</sparkle:version></item>)", "1.4.7", "v1.4.8"},
        {"a v-prefixed item equal to the build is not offered",
         R"(<item><sparkle:version>v1.4.8</sparkle:version></item>)", "V1.4.8", ""},
        {"delta enclosures add no version to an item",
         R"(<item><title>Deltas only</title><sparkle:deltas>
              <enclosure url="d" sparkle:version="2.0" sparkle:deltaFrom="1.4"/></sparkle:deltas></item>)",
         "1.4", ""},
        {"delta enclosures do not outrank the item's own",
         R"(<item><sparkle:deltas><enclosure url="d" sparkle:version="2.0" sparkle:deltaFrom="1.4"/></sparkle:deltas>
                  <enclosure url="f" sparkle:version="1.5"/></item>)",
         "1.4", "1.5"},
        {"delta enclosures do not make another system's item ours",
         R"(<item><enclosure url="m" sparkle:os="macos" sparkle:version="2.0"/>
                  <sparkle:deltas><enclosure url="d" sparkle:version="2.0" sparkle:deltaFrom="1.4"/></sparkle:deltas></item>)",
         "1.4", ""},
        {"a critical update is chosen by version alone",
         R"(<item><sparkle:version>1.5</sparkle:version><sparkle:criticalUpdate sparkle:version="1.4"/></item>
            <item><sparkle:version>1.6</sparkle:version></item>)",
         "1.4", "1.6"},
        {"a critical update no newer than the build is not offered",
         R"(<item><sparkle:version>1.3</sparkle:version><sparkle:criticalUpdate/></item>)", "1.4", ""},
        {"another prefix bound to the updater's namespace reads the same",
         R"(<item><sp:version>17</sp:version><sp:shortVersionString>1.7</sp:shortVersionString>
                  <sp:channel>beta</sp:channel></item>
            <item><enclosure url="w" sp:os="windows" sp:version="18"/></item>
            <item><sp:version>16</sp:version><sp:shortVersionString>1.6</sp:shortVersionString></item>
            <item><enclosure url="l" sp:version="15" sp:shortVersionString="1.5"/></item>)",
         "14", "1.6"},
        {"the updater's element names in another namespace are not read",
         R"(<item><sparkle:version>15</sparkle:version><other:channel>beta</other:channel><other:version>99</other:version></item>)",
         "14", "15"},
    };
    for (const Case& c : cases) {
        const auto update = AppcastFeed::parse(feedOf(c.items)).newestUpdate(QString::fromLatin1(c.current));
        // No update is turned into an empty string, so one comparison covers both the rows that
        // expect an offer and those that expect none.
        EXPECT_EQ(update ? update->displayVersion.toStdString() : std::string(), c.offered) << c.name;
    }
}

TEST(AppcastFeed, RejectsWhatIsNotAnRssFeed)
{
    // The texts fail in different ways: nothing at all, well-formed markup with another root, the
    // right root cut off before it closes, and text that is not markup. Each must throw rather
    // than give an empty feed, which would look like having no update.
    for (const char* text : {"", "<html><body/></html>", "<rss><channel><item>", "not xml at all"})
        EXPECT_THROW(AppcastFeed::parse(QByteArray(text)), std::runtime_error) << text;
}

} // namespace
} // namespace qm
