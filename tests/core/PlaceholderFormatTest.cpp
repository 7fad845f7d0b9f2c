// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PlaceholderFormat.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

TEST(PlaceholderFormat, FillsSequentialNumberedAndEscapedPlaceholders)
{
    const struct {
        const char* format;
        QStringList arguments;
        const char* expected;
    } cases[] = {
        {"hold %@ to dictate · %@ for Listen", {"F5", "F6"}, "hold F5 to dictate · F6 for Listen"},
        {"Downloading… %d%%", {"45"}, "Downloading… 45%"},
        {"Downloading… %1$d%% of %2$@", {"45", "12.9 MB"}, "Downloading… 45% of 12.9 MB"},
        // A translation may put the numbered arguments in another order.
        {"%2$@ — %1$d%%", {"45", "12.9 MB"}, "12.9 MB — 45%"},
        {"%ld items, %lld bytes, %u left", {"3", "1024", "7"}, "3 items, 1024 bytes, 7 left"},
        // An argument that itself holds a placeholder is not filled again.
        {"%@ and %@", {"%@", "x"}, "%@ and x"},
        // Missing arguments and stray percent signs stay as they are.
        {"%@ and %@", {"one"}, "one and %@"},
        {"50% done, %3$@", {"a"}, "50% done, %3$@"},
        {"ends with %", {}, "ends with %"},
        {"%%@ is literal", {"x"}, "%@ is literal"},
    };
    for (const auto& item : cases)
        EXPECT_EQ(formatPlaceholders(QString::fromUtf8(item.format), item.arguments), QString::fromUtf8(item.expected))
            << item.format;
}

} // namespace
