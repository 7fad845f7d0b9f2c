// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppcastFeed.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qm {
namespace {

TEST(AppcastFeed, ComparesVersionsPartByPart)
{
    const std::tuple<const char*, const char*, int> cases[] = {
        {"1.2", "1.2", 0},      {"1.10", "1.9", 1},   {"1.2", "1.2.1", -1}, {"2", "10", -1},
        {"1.0", "1.0b1", 1},    {"1.0b2", "1.0b1", 1}, {"57", "57", 0},      {"1.0.0", "1", 1},
    };
    for (const auto& [a, b, order] : cases) {
        const int result = compareVersions(QString::fromLatin1(a), QString::fromLatin1(b));
        EXPECT_EQ((result > 0) - (result < 0), order) << a << " vs " << b;
    }
}

TEST(AppcastFeed, FindsTheNewestItemNewerThanTheRunningBuild)
{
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
    ASSERT_EQ(feed.items.size(), 3);
    EXPECT_EQ(feed.items[0].displayVersion, QStringLiteral("9"));
    EXPECT_EQ(feed.newestUpdate(QStringLiteral("10"))->displayVersion, QStringLiteral("3.0"));
    EXPECT_FALSE(feed.newestUpdate(QStringLiteral("30")).has_value());
}

TEST(AppcastFeed, RejectsWhatIsNotAnRssFeed)
{
    for (const char* text : {"", "<html><body/></html>", "<rss><channel><item>", "not xml at all"})
        EXPECT_THROW(AppcastFeed::parse(QByteArray(text)), std::runtime_error) << text;
}

} // namespace
} // namespace qm
