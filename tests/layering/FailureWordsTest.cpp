// SPDX-License-Identifier: GPL-3.0-or-later
// A failure's cause travels as data from where it is known to the surface
// that names it. Words are read for a cause only where they come in from
// outside, through `causedFailureOfWords`; a surface that matched the row
// sentences again would name a cause its failure does not carry, or miss the
// one it does when the words were written in another language.
#include "layering/CodeOnly.h"
#include "layering/CppSources.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

namespace qm::test {
namespace {

// The files that may match the rows' patterns: the table itself and the one
// reader of outside words.
const QStringList patternReaders{
    QStringLiteral("src/core/FailureCause.h"),
    QStringLiteral("src/core/FailureCause.cpp"),
    QStringLiteral("src/core/CausedFailure.cpp"),
};

TEST(FailureWords, OnlyTheReaderOfOutsideWordsMatchesTheCausesPatterns)
{
    const QRegularExpression call(QStringLiteral(R"(\bfailureCauseIn\s*\()"));
    QStringList readers;
    const QStringList unread = eachCppSource(QStringLiteral("src"), [&](const QString& path, const QString& text) {
        if (patternReaders.contains(path))
            return;
        for (int line : codeLinesMatching(text, call))
            readers << QStringLiteral("%1:%2").arg(path).arg(line);
    });
    EXPECT_TRUE(unread.isEmpty()) << unread.join(u' ').toStdString();
    EXPECT_TRUE(readers.isEmpty()) << "read words with causedFailureOfWords where they come in, and carry the "
                                      "CausedFailure on: "
                                   << readers.join(u' ').toStdString();
}

} // namespace
} // namespace qm::test
