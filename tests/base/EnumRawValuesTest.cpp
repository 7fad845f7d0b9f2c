// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/EnumRawValues.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Checks that enum cases and their text names convert both ways through one name table, and that
// text which differs in case, spacing or length gives no case. The table is indexed by the
// enumerator's value, so its order must follow the declaration order.
enum class Fruit { apple, blueBerry, cherry };
constexpr std::array<const char*, 3> fruitNames{"apple", "blueBerry", "cherry"};

TEST(EnumRawValues, EveryCaseRoundTripsThroughItsName)
{
    constexpr auto cases = enumCases<Fruit>(fruitNames);
    static_assert(cases == std::array{Fruit::apple, Fruit::blueBerry, Fruit::cherry});
    for (const Fruit fruit : cases) {
        const QString raw = enumRawValue(fruit, fruitNames);
        EXPECT_EQ(raw, QLatin1StringView(fruitNames[static_cast<std::size_t>(fruit)]));
        EXPECT_EQ(enumFromRawValue<Fruit>(raw, fruitNames), fruit);
    }
}

TEST(EnumRawValues, OnlyTheExactNameGivesACase)
{
    // The digits 0 and 1 are valid positions in the table, yet must not be read as cases.
    for (const char16_t* text : {u"", u"Apple", u"APPLE", u"blueberry", u" apple", u"apple ", u"appl", u"apples",
                                 u"durian", u"0", u"1"}) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        EXPECT_EQ(enumFromRawValue<Fruit>(QStringView(text), fruitNames), std::nullopt);
    }
}

} // namespace
} // namespace qm
