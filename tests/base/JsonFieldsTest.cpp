// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/EnumRawValues.h"
#include "base/JsonFields.h"

#include <gtest/gtest.h>

#include <functional>

namespace qm {
namespace {

// Checks the typed reads of JSON object fields, the messages of the errors they throw, and the
// text forms of ids and dates. The field tests share one parsed sample object, which holds a good
// value for the successful reads and a wrong, null or unknown one for the failing reads. Failing
// reads are stored as callables and run through failureOf, which turns the thrown error into text
// to compare. The date tests convert between QDateTime and seconds in both directions.
enum class Shape { round, square };
constexpr std::array<const char*, 2> shapeNames{"round", "square"};

// The count is 2^53 + 1, the first whole number a double cannot hold, so a read that went through
// a double would give 9007199254740992. The name in oddShape differs from a known one by its
// capital letter alone.
const QJsonObject sample = json::parseObject(R"({
    "text": "hello", "count": 9007199254740993, "whole": 3.0, "half": 1.5, "flag": true,
    "child": {"a": 1}, "list": [1, 2], "shape": "square", "oddShape": "Square", "nothing": null
})");

// The message of the JsonError a read throws, or "" when it throws none.
std::string failureOf(const std::function<void()>& read)
{
    try {
        // An exception of another type is not caught here and so fails the running test instead of
        // passing as a message.
        read();
    } catch (const json::JsonError& error) {
        return error.what();
    }
    // The tables below expect non-empty messages, so a read that wrongly succeeds shows up as a
    // mismatch.
    return {};
}

TEST(JsonFields, RequiredFieldsOfTheirTypeAreRead)
{
    EXPECT_EQ(json::requireString(sample, u"text"_qs), u"hello"_qs);
    EXPECT_EQ(json::requireInt(sample, u"count"_qs), 9007199254740993) << "exact beyond a double's precision";
    // 3.0 has a fraction part of zero and counts as an integer; 1.5 is refused in the next test.
    EXPECT_EQ(json::requireInt(sample, u"whole"_qs), 3);
    EXPECT_TRUE(json::requireBool(sample, u"flag"_qs));
    EXPECT_EQ(json::requireObject(sample, u"child"_qs).value(u"a"_qs).toInt(), 1);
    EXPECT_EQ(json::requireArray(sample, u"list"_qs).size(), 2);
    // requireEnum takes the conversion as a callable; an empty optional from it means the name is
    // unknown.
    const auto shape = [](const QString& raw) { return enumFromRawValue<Shape>(raw, shapeNames); };
    EXPECT_EQ(json::requireEnum(sample, u"shape"_qs, shape), Shape::square);
    EXPECT_EQ(json::optionalString(sample, u"text"_qs), u"hello"_qs);
    EXPECT_EQ(json::optionalBool(sample, u"flag"_qs), true);
    // A null value counts as absent, just like a key that is not there.
    for (const char16_t* absent : {u"missing", u"nothing"}) {
        EXPECT_EQ(json::optionalString(sample, QString::fromUtf16(absent)), std::nullopt);
        EXPECT_EQ(json::optionalBool(sample, QString::fromUtf16(absent)), std::nullopt);
    }
}

// Optional reads forgive an absent value but not one of the wrong type, so they appear among the
// failures too.
TEST(JsonFields, AFailedReadNamesTheKeyAndWhatIsWrong)
{
    const auto shape = [](const QString& raw) { return enumFromRawValue<Shape>(raw, shapeNames); };
    const struct {
        const char* name;
        // The read is held back until failureOf calls it; run while the table is built, it would
        // throw outside the try block.
        std::function<void()> read;
        std::string message;
    } cases[] = {
        {"missing", [] { json::requireString(sample, u"missing"_qs); }, R"(Value for key "missing" is missing)"},
        {"null", [] { json::requireBool(sample, u"nothing"_qs); }, R"(Value for key "nothing" is missing)"},
        {"string", [] { json::requireString(sample, u"count"_qs); }, R"(Value for key "count" is not a string)"},
        {"fraction", [] { json::requireInt(sample, u"half"_qs); }, R"(Value for key "half" is not a 64-bit integer)"},
        {"text as integer", [] { json::requireInt(sample, u"text"_qs); }, R"(Value for key "text" is not a 64-bit integer)"},
        {"Boolean", [] { json::requireBool(sample, u"text"_qs); }, R"(Value for key "text" is not a Boolean)"},
        {"object", [] { json::requireObject(sample, u"list"_qs); }, R"(Value for key "list" is not an object)"},
        {"array", [] { json::requireArray(sample, u"child"_qs); }, R"(Value for key "child" is not an array)"},
        {"optional text", [] { json::optionalString(sample, u"flag"_qs); }, R"(Value for key "flag" is not a string)"},
        {"optional Boolean", [] { json::optionalBool(sample, u"text"_qs); }, R"(Value for key "text" is not a Boolean)"},
        {"unknown case", [&] { json::requireEnum(sample, u"oddShape"_qs, shape); },
         R"(Value for key "oddShape" is not a known case)"},
        {"enumeration missing", [&] { json::requireEnum(sample, u"missing"_qs, shape); },
         R"(Value for key "missing" is missing)"},
        // A reader whose text users see keeps its own, for every failure of that read.
        {"own message, missing", [] { json::requireString(sample, u"missing"_qs, "No link."); }, "No link."},
        {"own message, wrong type", [] { json::optionalBool(sample, u"text"_qs, "Not a flag."); }, "Not a flag."},
        {"own message, unknown case", [&] { json::requireEnum(sample, u"oddShape"_qs, shape, "Odd."); }, "Odd."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf(c.read), c.message);
    }
}

TEST(JsonFieldsTest, IdTextIsUpperCaseWithoutBraces)
{
    // QUuid's own text has lower-case digits and braces, so both have to be changed.
    EXPECT_EQ(json::uuidText(QUuid(u"{6f9619ff-8b86-d011-b42d-00c04fc964ff}"_qs)),
              u"6F9619FF-8B86-D011-B42D-00C04FC964FF"_qs);
    EXPECT_EQ(json::uuidText(QUuid()), u"00000000-0000-0000-0000-000000000000"_qs);
}

// A UTC date from its ISO text with milliseconds.
QDateTime utc(const QString& text)
{
    // The text carries no offset, so it is first read as local time. Setting the spec then
    // relabels the same clock reading as UTC; a conversion with toUTC would shift it by the
    // machine's offset.
    QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
    date.setTimeSpec(Qt::UTC);
    return date;
}

TEST(JsonFieldsTest, DatesAreSecondsSinceTheReferenceDate)
{
    // Zero is midnight UTC on 1 January 2001, and earlier dates are negative. 1970 lies 11323 days
    // before it, and 11323 * 86400 = 978307200.
    const struct {
        const char* date;
        double seconds;
    } cases[] = {
        {"2001-01-01T00:00:00.000", 0.0},
        {"2001-01-01T00:00:01.500", 1.5},
        {"2000-12-31T23:59:59.000", -1.0},
        {"2000-12-31T23:59:58.750", -1.25},
        {"1970-01-01T00:00:00.000", -978307200.0},
        {"2024-02-29T12:34:56.789", 730902896.789},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        const QDateTime date = utc(QString::fromLatin1(c.date));
        EXPECT_DOUBLE_EQ(json::secondsSinceReferenceDate(date), c.seconds);
        const QDateTime read = json::dateFromSecondsSinceReferenceDate(c.seconds);
        EXPECT_EQ(read, date);
        // Comparing two QDateTime values compares instants, so the text is checked as well: its
        // final Z shows that the result is in UTC.
        EXPECT_EQ(read.toString(Qt::ISODateWithMs), QString::fromLatin1(c.date) + u'Z');
        // The round trip keeps the date to the millisecond.
        EXPECT_EQ(json::dateFromSecondsSinceReferenceDate(json::secondsSinceReferenceDate(date)), date);
    }
}

TEST(JsonFieldsTest, ReadSecondsRoundToTheNearestMillisecond)
{
    // Rounding goes to the nearest millisecond on both sides of zero. 1.9996 s is 1999.6 ms and
    // becomes 2000, where cutting would give 1999. -0.0004 s becomes 0, where rounding down would
    // give 23:59:59.999 of the day before.
    const struct {
        double seconds;
        const char* date;
    } cases[] = {
        {0.0004, "2001-01-01T00:00:00.000Z"},
        {0.0006, "2001-01-01T00:00:00.001Z"},
        {1.9996, "2001-01-01T00:00:02.000Z"},
        {-0.0004, "2001-01-01T00:00:00.000Z"},
        {-0.0006, "2000-12-31T23:59:59.999Z"},
        {-1.2496, "2000-12-31T23:59:58.750Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(json::dateFromSecondsSinceReferenceDate(c.seconds).toString(Qt::ISODateWithMs),
                  QString::fromLatin1(c.date));
    }
}

} // namespace
} // namespace qm
