// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/http/HttpHeaders.h"
#include "platform/http/HttpRequest.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(HttpHeadersTest, NamesMatchWithoutCaseAndSetReplacesEveryFieldOfTheName)
{
    HttpHeaders headers;
    headers.add("Set-Cookie", "a=1");
    headers.add("set-cookie", "b=2");
    headers.add("Content-Type", "text/plain");
    EXPECT_EQ(headers.value("SET-COOKIE"), QByteArray("a=1"));
    EXPECT_EQ(headers.value("content-type"), QByteArray("text/plain"));
    EXPECT_FALSE(headers.value("Content-Length").has_value());

    headers.set("SET-COOKIE", "c=3");
    ASSERT_EQ(headers.fields().size(), 2);
    EXPECT_EQ(headers.value("Set-Cookie"), QByteArray("c=3"));

    headers.remove("CONTENT-TYPE");
    EXPECT_FALSE(headers.contains("Content-Type"));
}

TEST(HttpHeadersTest, RangeFromAnOffsetReplacesAnEarlierRange)
{
    HttpRequest request;
    request.setRangeFrom(1000);
    request.setRangeFrom(2500);
    ASSERT_EQ(request.headers.fields().size(), 1);
    EXPECT_EQ(request.headers.value("Range"), QByteArray("bytes=2500-"));
}

} // namespace
} // namespace qm
