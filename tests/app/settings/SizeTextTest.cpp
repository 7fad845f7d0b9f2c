// SPDX-License-Identifier: GPL-3.0-or-later
#include "SizeText.h"

#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// One gibibyte is 1'073'741'824 bytes. One byte less is 1023.999… MiB, which rounds to "1024 MB";
// the unit is chosen from the bytes, before rounding.
TEST(SizeText, SwitchesToGigabytesAtExactlyOneGibibyte)
{
    const struct {
        std::int64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 MB"},
        {1'073'741'823, "1024 MB"},
        {1'073'741'824, "1.0 GB"},
        {1'610'612'736, "1.5 GB"},
        {157'286'400, "150 MB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sizeText(c.bytes).toStdString(), c.text) << c.bytes;
}

// The unit is written as the rows around it write it; the figure keeps its point.
TEST(SizeText, WritesTheUnitInTheInterfaceLanguage)
{
    const struct {
        const char* language;
        const char* megabytes;
        const char* gigabytes;
    } cases[] = {{"en", "150 MB", "1.5 GB"}, {"ru", "150 МБ", "1.5 ГБ"}, {"es", "150 MB", "1.5 GB"}};
    for (const auto& c : cases) {
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QString::fromLatin1(c.language));
        // 157'286'400 is 150 times 2^20 and 1'610'612'736 is 1.5 times 2^30, so both figures are
        // exact and just the unit can differ.
        EXPECT_EQ(sizeText(157'286'400).toStdString(), c.megabytes) << c.language;
        EXPECT_EQ(sizeText(1'610'612'736).toStdString(), c.gigabytes) << c.language;
    }
    // Later tests in this executable read the same setting, so English is put back.
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QStringLiteral("en"));
}

} // namespace
} // namespace qm
