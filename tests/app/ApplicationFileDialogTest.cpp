// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/ApplicationFileDialog.h"
#include "platform/StandardFolders.h"

#include <QDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

// The application's file dialogs (open and save alike) start in the user's
// Documents folder, or the home folder where there is none, never in the
// folder the program was started from.
TEST(ApplicationFileDialog, DialogsStartInTheUsersFolderNotTheStartingOne)
{
    const QString documents = StandardFolders::documents();
    QDir(documents).removeRecursively();
    EXPECT_EQ(userStartFolder(), QDir::homePath());
    ASSERT_TRUE(QDir().mkpath(documents));
    EXPECT_EQ(userStartFolder(), documents);
    EXPECT_NE(userStartFolder(), QDir::currentPath());
}

} // namespace
} // namespace qm
