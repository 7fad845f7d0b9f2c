// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/EnumRawValues.h"
#include "base/JsonFields.h"

#include <gtest/gtest.h>

#include <functional>

namespace qm {
namespace {

enum class Shape { round, square };
constexpr std::array<const char*, 2> shapeNames{"round", "square"};

const QJsonObject sample = json::parseObject(R"({
    "text": "hello", "count": 9007199254740993, "whole": 3.0, "half": 1.5, "flag": true,
    "child": {"a": 1}, "list": [1, 2], "shape": "square", "oddShape": "Square", "nothing": null
})");

// The message of the JsonError a read throws, or "" when it throws none.
std::string failureOf(const std::function<void()>& read)
{
    try {
        read();
    } catch (const json::JsonError& error) {
        return error.what();
    }
    return {};
}

TEST(JsonFields, RequiredFieldsOfTheirTypeAreRead)
{
    EXPECT_EQ(json::requireString(sample, u"text"_qs), u"hello"_qs);
    EXPECT_EQ(json::requireInt(sample, u"count"_qs), 9007199254740993) << "exact beyond a double's precision";
    EXPECT_EQ(json::requireInt(sample, u"whole"_qs), 3);
    EXPECT_TRUE(json::requireBool(sample, u"flag"_qs));
    EXPECT_EQ(json::requireObject(sample, u"child"_qs).value(u"a"_qs).toInt(), 1);
    EXPECT_EQ(json::requireArray(sample, u"list"_qs).size(), 2);
    const auto shape = [](const QString& raw) { return enumFromRawValue<Shape>(raw, shapeNames); };
    EXPECT_EQ(json::requireEnum(sample, u"shape"_qs, shape), Shape::square);
    EXPECT_EQ(json::optionalString(sample, u"text"_qs), u"hello"_qs);
    EXPECT_EQ(json::optionalBool(sample, u"flag"_qs), true);
    for (const char16_t* absent : {u"missing", u"nothing"}) {
        EXPECT_EQ(json::optionalString(sample, QString::fromUtf16(absent)), std::nullopt);
        EXPECT_EQ(json::optionalBool(sample, QString::fromUtf16(absent)), std::nullopt);
    }
}

TEST(JsonFields, AFailedReadNamesTheKeyAndWhatIsWrong)
{
    const auto shape = [](const QString& raw) { return enumFromRawValue<Shape>(raw, shapeNames); };
    const struct {
        const char* name;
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

} // namespace
} // namespace qm
