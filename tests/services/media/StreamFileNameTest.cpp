// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/StreamFileName.h"

#include "services/FakeHelper.h"
#include "services/media/helper/HelperLocation.h"

#include <gtest/gtest.h>

#include <chrono>

namespace qm::MediaDownloader {
namespace {

TEST(StreamFileName, TheFirstAddressGivesItsFileNameWithoutTheQuery)
{
    struct Case {
        QByteArray output;
        std::optional<QString> name;
    };
    for (const Case& c : {Case{"https://a.example/m/ep.m4a?x=1/2\nhttps://b.example/other.mp3\n", QStringLiteral("ep.m4a")},
                          Case{"https://a.example/m/show/\n", QStringLiteral("show")},
                          Case{"\n\nhttps://a.example/x.mp3", QStringLiteral("x.mp3")},
                          Case{"?only-a-query", QStringLiteral("only-a-query")},
                          Case{"", std::nullopt}, Case{"\n\n", std::nullopt}, Case{"///\n", std::nullopt},
                          Case{"https://a.example/\xff.mp3\n", std::nullopt}}) {
        EXPECT_EQ(fileNameFromStreamAddresses(c.output), c.name) << c.output.toStdString();
    }
}

TEST(StreamFileName, AsksTheInstalledHelperAndNeverInstallsIt)
{
    bool installerCalled = false;
    const HelperInstaller original = helperInstaller();
    helperInstaller() = [&](const auto&, std::stop_token) -> QString {
        installerCalled = true;
        return {};
    };
    EXPECT_FALSE(streamFileName(QUrl(QStringLiteral("https://video.example.org/twoaddresses")), {}));
    EXPECT_FALSE(installerCalled);
    helperInstaller() = original;

    test::FakeHelper helper;
    EXPECT_EQ(streamFileName(QUrl(QStringLiteral("https://video.example.org/twoaddresses")), {}),
              QStringLiteral("ep%2012.m4a"));
    EXPECT_EQ(streamFileName(QUrl(QStringLiteral("https://video.example.org/slash")), {}), QStringLiteral("show"));
    EXPECT_FALSE(streamFileName(QUrl(QStringLiteral("https://video.example.org/fail")), {}));
    EXPECT_FALSE(streamFileName(QUrl(QStringLiteral("https://video.example.org/crash")), {}));
    EXPECT_FALSE(streamFileName(QUrl(QStringLiteral("file:///srv/twoaddresses")), {})) << "no helper run for it";
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_FALSE(streamFileName(QUrl(QStringLiteral("https://video.example.org/sleep")), stopped.get_token()));
    EXPECT_EQ(helper.runs(),
              (QStringList{QStringLiteral("-g --no-warnings --no-playlist --socket-timeout 15 -- https://video.example.org/twoaddresses"),
                           QStringLiteral("-g --no-warnings --no-playlist --socket-timeout 15 -- https://video.example.org/slash"),
                           QStringLiteral("-g --no-warnings --no-playlist --socket-timeout 15 -- https://video.example.org/fail"),
                           QStringLiteral("-g --no-warnings --no-playlist --socket-timeout 15 -- https://video.example.org/crash")}));

    // A helper that prints addresses without end is stopped at the output
    // limit: there is no hint, and no wait for the time limit either.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(streamFileName(QUrl(QStringLiteral("https://video.example.org/flood")), {}));
    EXPECT_LT(std::chrono::steady_clock::now() - started, streamFileNameLimit / 2);
}

} // namespace
} // namespace qm::MediaDownloader
