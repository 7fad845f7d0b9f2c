// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace qm::test {

// A view test run once per theme and interface language, the parameter's two
// texts. The language is the process's setting, read when a view is made, so
// it is written before each test and set back to English after it, once the
// main thread has run what the views left queued.
class ThemeAndLanguageViewTest : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {
protected:
    void SetUp() override { SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), language()); }
    void TearDown() override
    {
        drainMainThread();
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QStringLiteral("en"));
    }
    QString theme() const { return QString::fromLatin1(std::get<0>(GetParam())); }
    QString language() const { return QString::fromLatin1(std::get<1>(GetParam())); }
};

// Both themes in each of the three interface languages.
inline auto everyThemeAndLanguage()
{
    return ::testing::Values(std::tuple{"dark", "en"}, std::tuple{"light", "en"}, std::tuple{"dark", "ru"},
                             std::tuple{"light", "ru"}, std::tuple{"dark", "es"}, std::tuple{"light", "es"});
}

// A case's name, "dark_en".
inline std::string themeAndLanguageName(const ::testing::TestParamInfo<ThemeAndLanguageViewTest::ParamType>& info)
{
    return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param);
}

} // namespace qm::test
