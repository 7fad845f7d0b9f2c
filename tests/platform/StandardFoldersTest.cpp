// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StandardFolders.h"

#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace qm;

// Checks the folder lookups against the XDG environment variables and a temporary home. Each
// lookup is called again after every change to its variable, so a result kept from an earlier call
// would fail. An absolute value is used, while a relative, empty or unset one falls back to a
// folder below the home.
TEST(StandardFoldersTest, XdgVariablesAreUsedOnlyWhenAbsolute)
{
    struct Case {
        const char* variable;
        std::function<QString()> folder;
        const char* fallbackBelowHome;
    };
    const std::vector<Case> cases = {
        {"XDG_DATA_HOME", &StandardFolders::applicationSupport, "/.local/share"},
        {"XDG_STATE_HOME", &StandardFolders::logs, "/.local/state"},
        {"XDG_CONFIG_HOME", &StandardFolders::configuration, "/.config"},
    };
    const QString home = test::TemporaryHome::current().path();
    for (const Case& c : cases) {
        // The trailing slash is part of the test: the folder must come back without it.
        qputenv(c.variable, "/custom/place/");
        EXPECT_EQ(c.folder(), QStringLiteral("/custom/place")) << c.variable;
        for (const char* ignored : {"relative/place", ""}) {
            qputenv(c.variable, ignored);
            EXPECT_EQ(c.folder(), home + QLatin1String(c.fallbackBelowHome)) << c.variable << "=" << ignored;
        }
        qunsetenv(c.variable);
        EXPECT_EQ(c.folder(), home + QLatin1String(c.fallbackBelowHome)) << c.variable;
    }
}

TEST(StandardFoldersTest, DocumentsIsTheHomeDocumentsFolder)
{
    EXPECT_EQ(StandardFolders::documents(), test::TemporaryHome::current().path() + QStringLiteral("/Documents"));
}
