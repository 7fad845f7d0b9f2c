// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/http/HttpHeaderLines.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

HttpHeaders readHead(const QList<QByteArray>& lines)
{
    HttpHeaders headers;
    for (const QByteArray& line : lines)
        readHeaderLine(line, headers);
    return headers;
}

using Fields = QList<HttpHeaders::Field>;

TEST(HttpHeaderLines, ReadsFieldsFoldedLinesAndANewHead)
{
    struct Case {
        const char* label;
        QList<QByteArray> lines;
        Fields fields;
    };
    const Case cases[] = {
        {"fields trimmed, the blank line ignored",
         {"HTTP/1.1 200 OK\r\n", "Content-Type:  text/plain \r\n", "X-Empty:\r\n", "\r\n"},
         {{"Content-Type", "text/plain"}, {"X-Empty", ""}}},
        {"a folded line joins the field just before it, not an earlier one of the same name",
         {"HTTP/1.1 200 OK\r\n", "Link: <a>\r\n", "Link: <b>;\r\n", " rel=next\r\n", "\tx=1\r\n", "Age: 3\r\n"},
         {{"Link", "<a>"}, {"Link", "<b>; rel=next x=1"}, {"Age", "3"}}},
        {"a line without a name is skipped and a folded line still joins the field before it",
         {"HTTP/1.1 200 OK\r\n", "Age: 3\r\n", ": nameless\r\n", "garbage\r\n", " more\r\n"},
         {{"Age", "3 more"}}},
        {"a folded line with no field before it is read as a field",
         {"HTTP/1.1 200 OK\r\n", " Age: 3\r\n"},
         {{"Age", "3"}}},
        {"an interim answer's fields give way to the final head's",
         {"HTTP/1.1 100 Continue\r\n", "X-Interim: 1\r\n", "\r\n", "HTTP/1.1 200 OK\r\n", " X-Early: 2\r\n", "Age: 1\r\n"},
         {{"X-Early", "2"}, {"Age", "1"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readHead(c.lines).fields(), c.fields) << c.label;
}

} // namespace
} // namespace qm
