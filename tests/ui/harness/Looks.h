// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace qm::test {

// One look a view is rendered in: a theme and an interface language.
struct Look {
    const char* theme;
    const char* language;
};

// Both themes in each interface language the application ships.
inline auto everyLook()
{
    return ::testing::Values(Look{"dark", "en"}, Look{"light", "en"}, Look{"dark", "ru"}, Look{"light", "ru"},
                             Look{"dark", "es"}, Look{"light", "es"});
}

// "dark_ru": the parameter's part of a test's name.
inline std::string lookName(const ::testing::TestParamInfo<Look>& info)
{
    return std::string(info.param.theme) + "_" + info.param.language;
}

} // namespace qm::test
