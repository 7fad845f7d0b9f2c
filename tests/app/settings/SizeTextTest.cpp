// SPDX-License-Identifier: GPL-3.0-or-later
#include "SizeText.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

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

} // namespace
} // namespace qm
