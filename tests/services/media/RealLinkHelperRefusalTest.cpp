// SPDX-License-Identifier: GPL-3.0-or-later
// What the registry tests skip with for each way the helper's download can
// fail: the index's own answer or its silence skips, saying which, with pip's
// words; anything else fails the test.
#include "services/RealLinkHelper.h"

#include <gtest/gtest.h>

namespace qm::test {
namespace {

using Cause = YtDlpProvisioner::ProvisionError::Cause;

TEST(RealLinkHelperRefusal, EachCauseOfTheIndexSkipsSayingWhichAndEveryOtherFails)
{
    const QString pip = QStringLiteral("ERROR: No matching distribution found for yt-dlp==2026.8.19");
    struct Case {
        Cause cause;
        const char* skip; // nullptr: the test fails instead
    };
    const Case cases[] = {
        {Cause::missing, "the package index has no yt-dlp==2026.8.19 (pip: ERROR: No matching distribution found for "
                         "yt-dlp==2026.8.19)"},
        {Cause::refused, "the package index refused (pip: ERROR: No matching distribution found for yt-dlp==2026.8.19)"},
        {Cause::unreachable, "the package index is not reachable (pip: ERROR: No matching distribution found for "
                             "yt-dlp==2026.8.19)"},
        {Cause::mismatch, nullptr},
        {Cause::other, nullptr},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(int(entry.cause));
        const auto skipped = RealLinkHelper::refusal(YtDlpProvisioner::ProvisionError(QStringLiteral("sentence"),
                                                                                      entry.cause, pip));
        ASSERT_EQ(skipped.has_value(), entry.skip != nullptr);
        if (entry.skip) {
            EXPECT_EQ(skipped->toStdString(), entry.skip);
        }
    }
}

} // namespace
} // namespace qm::test
