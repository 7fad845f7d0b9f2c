// SPDX-License-Identifier: GPL-3.0-or-later
// The argument rules every tool run shares: home folders, whole numbers and
// web links.
#include "assistant/tools/AssistantToolRunSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <pwd.h>

namespace qm {
namespace {

using namespace AssistantToolRunSupport;

// Holds three shared argument helpers to tables of inputs and results: tilde expansion, whole
// numbers with a fallback, and the check on web links. The tables set accepted forms beside near
// misses, and a failing row prints its input.
TEST(AssistantToolRunSupport, ATildeNamesTheUsersOrAnotherUsersHome)
{
    // Root stands for the other user: its name and home come from the user database, so neither is
    // assumed. An unknown user, or a tilde that does not start the path, leaves the text as it
    // was.
    const passwd* root = getpwuid(0);
    ASSERT_TRUE(root && root->pw_dir);
    const QString rootHome = QString::fromLocal8Bit(root->pw_dir);
    const std::pair<QString, QString> cases[] = {
        {u"~"_qs, QDir::homePath()},
        {u"~/Desktop/a.wav"_qs, QDir::homePath() + u"/Desktop/a.wav"_qs},
        {u"~"_qs + QString::fromLocal8Bit(root->pw_name) + u"/x.mp3"_qs, rootHome + u"/x.mp3"_qs},
        {u"~no-such-user-q7/x.mp3"_qs, u"~no-such-user-q7/x.mp3"_qs},
        {u"/srv/~x"_qs, u"/srv/~x"_qs},
        {u"notes/~draft"_qs, u"notes/~draft"_qs},
    };
    for (const auto& [path, expanded] : cases)
        EXPECT_EQ(expandTilde(path), expanded) << path.toStdString();
}

TEST(AssistantToolRunSupport, WholeNumbersHaveAnOptionalSignAndDigitsOnly)
{
    // 99 is the fallback, a value no valid row yields. 99999999999 has only digits but does not
    // fit an int, so it falls back too.
    const std::pair<std::optional<QString>, int> cases[] = {
        {u"12"_qs, 12},  {u"+7"_qs, 7},   {u"-3"_qs, -3},         {u"007"_qs, 7},
        {u"7.5"_qs, 99}, {u"abc"_qs, 99}, {u"1e3"_qs, 99},        {u"+-1"_qs, 99},
        {u" 4"_qs, 99},  {std::nullopt, 99}, {u"99999999999"_qs, 99},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(integerArgument(text, 99), value) << text.value_or(u"(none)"_qs).toStdString();
}

TEST(AssistantToolRunSupport, OnlyLinksWhoseSchemeIsWrittenHttpPass)
{
    for (const QString& link : {u"https://example.org/a"_qs, u"http://example.org"_qs})
        EXPECT_TRUE(httpLink(link)) << link.toStdString();
    // The scheme must be in lower case, so HTTPS is refused, and a space in the host fails as
    // well.
    for (const QString& link : {u"ftp://x"_qs, u"HTTPS://example.org"_qs, u"example.org"_qs, u"file:///etc/passwd"_qs,
                                u"-oProxyCommand=x"_qs, u"javascript:alert(1)"_qs, u"http://exa mple.org"_qs})
        EXPECT_FALSE(httpLink(link)) << link.toStdString();
    EXPECT_FALSE(httpLink(std::nullopt));
}

} // namespace
} // namespace qm
