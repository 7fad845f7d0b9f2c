// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Json.h"

#include <gtest/gtest.h>

namespace qm::json {
namespace {

// Checks the JSON reader and writer: exact 64-bit integers, typed reads that give an empty
// optional on a mismatch, JsonError on bad text, and the exact bytes written. QJsonObject output
// is sorted by key, while OrderedObject keeps the order of its insert calls. Several tests feed
// written text back into parse to show that nothing is lost.
TEST(Json, KeepsSixtyFourBitIntegersExact)
{
    const QJsonObject object = parseObject(R"({"big": 9007199254740993, "max": 9223372036854775807, "neg": -42})");
    EXPECT_EQ(int64Value(object, "big"), 9007199254740993LL);
    EXPECT_EQ(int64Value(object, "max"), 9223372036854775807LL);
    // -42 has no unsigned value, so the read gives nothing instead of wrapping round to a huge
    // number.
    EXPECT_EQ(uint64Value(object, "neg"), std::nullopt);
    EXPECT_EQ(write(object, {.pretty = false}), R"({"big":9007199254740993,"max":9223372036854775807,"neg":-42})");
}

TEST(Json, TypedReadsRejectOtherTypes)
{
    const QJsonObject object = parseObject(R"({"s": "1", "n": 1.5, "b": true, "w": 2.0})");
    EXPECT_EQ(int64Value(object, "s"), std::nullopt);
    EXPECT_EQ(int64Value(object, "n"), std::nullopt);
    // A whole number written with a fraction part still reads as an integer, unlike 1.5 above.
    EXPECT_EQ(int64Value(object, "w"), 2);
    EXPECT_EQ(stringValue(object, "n"), std::nullopt);
    EXPECT_EQ(boolValue(object, "s"), std::nullopt);
    EXPECT_EQ(boolValue(object, "b"), true);
    EXPECT_EQ(doubleValue(object, "missing"), std::nullopt);
}

TEST(Json, InvalidTextThrows)
{
    // In turn: no value, an unclosed object, a missing member value, a trailing comma, two
    // documents in one text, and a cut-off literal.
    for (const char* text : {"", "{", "{\"a\":}", "[1,]", "{} {}", "nul"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(parse(text), JsonError);
    }
    // Valid JSON, but its root is not an object; parse alone also takes a bare number, as the next
    // line shows.
    EXPECT_THROW(parseObject("[1]"), JsonError);
    EXPECT_EQ(parse("12").toInt(), 12);
}

TEST(Json, PrettyLayoutSortsKeysAtEveryLevel)
{
    // Sorting applies to keys, never to array elements. Empty containers stay on one line, and no
    // newline follows the last brace.
    const QJsonObject object = parseObject(R"({"b": [1, {"z": 1, "a": "x/y"}], "a": {}, "c": []})");
    EXPECT_EQ(write(object), QByteArray("{\n"
                                        "  \"a\" : {},\n"
                                        "  \"b\" : [\n"
                                        "    1,\n"
                                        "    {\n"
                                        "      \"a\" : \"x/y\",\n"
                                        "      \"z\" : 1\n"
                                        "    }\n"
                                        "  ],\n"
                                        "  \"c\" : []\n"
                                        "}"));
}

TEST(Json, EscapesControlCharactersAndOptionallySlashes)
{
    const QJsonValue text(QStringLiteral("a/\"\\\n\x01 é 😀"));
    EXPECT_EQ(write(text), QByteArray("\"a/\\\"\\\\\\n\\u0001 é 😀\""));
    EXPECT_EQ(write(text, {.pretty = false, .escapeSlashes = true}), QByteArray("\"a\\/\\\"\\\\\\n\\u0001 é 😀\""));
    EXPECT_EQ(parse(write(text)).toString(), text.toString());
}

TEST(Json, OrderedObjectKeepsInsertionOrder)
{
    OrderedObject inner;
    // z goes in before a, so sorted output would fail the comparison.
    inner.insert("z", 1).insert("a", 2);
    OrderedObject outer;
    outer.insert("version", 1).insert("files", inner);
    EXPECT_EQ(outer.write({.pretty = false}), QByteArray(R"({"version":1,"files":{"z":1,"a":2}})"));
}

TEST(Json, DoublesRoundTripWithShortestDigits)
{
    EXPECT_EQ(write(QJsonValue(0.1)), QByteArray("0.1"));
    EXPECT_EQ(write(QJsonValue(1e300)), QByteArray("1e+300"));
    EXPECT_EQ(parse(write(QJsonValue(2.5))).toDouble(), 2.5);
}

} // namespace
} // namespace qm::json
