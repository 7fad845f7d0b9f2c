// SPDX-License-Identifier: GPL-3.0-or-later
// The choice of the scripted runtime as the application a user starts
// compiles it (scripts/run builds without the test switches): a reply script
// named in the environment is not even looked at.
#include "llm/ScriptedReplyChoice.h"
#include "support/LoggedText.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace qm {
namespace {

TEST(UserBuildScriptedReplies, AReplyScriptInTheEnvironmentIsIgnored)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(u"user-build-replies.json"_qs);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"replies": [{"text": "not from a model"}]})");
    file.close();
    ASSERT_EQ(::setenv(ScriptedReplyChoice::variable, QFile::encodeName(path).constData(), 1), 0);

    EXPECT_FALSE(ScriptedReplyChoice::switchesBuiltIn());
    EXPECT_EQ(ScriptedReplyChoice::fromEnvironment(), std::nullopt);
    EXPECT_FALSE(test::loggedLines().contains(u"user-build-replies.json"_qs))
        << "the file is neither used nor reported";
    ::unsetenv(ScriptedReplyChoice::variable);
}

} // namespace
} // namespace qm
