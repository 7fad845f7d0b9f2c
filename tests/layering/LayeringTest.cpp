// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestPaths.h"
#include "layering/LayeringRules.h"

#include <gtest/gtest.h>

namespace qm::test {
namespace {

std::filesystem::path sourceRoot()
{
    return sourceDirectory().toStdString();
}

} // namespace

// How a failed comparison shows a violation.
void PrintTo(const LayeringViolation& violation, std::ostream* out)
{
    *out << violation.toString();
}

namespace {

TEST(Layering, EveryIncludeUnderSrcFollowsTheLayout)
{
    for (const LayeringViolation& violation : findLayeringViolations(sourceRoot()))
        ADD_FAILURE() << violation.toString();
}

// A small tree with one include of each forbidden kind among allowed ones
// (an area's own internal header, a view using the kit, the application using
// anything below it, a commented-out include).
TEST(Layering, TheFixtureTreeReportsExactlyItsDeliberateBreaches)
{
    const std::vector<LayeringViolation> expected{
        {"src/app/Main.cpp", 6, "models/internal/Reader.h", "app may not include another area's internal header"},
        {"src/core/Upward.cpp", 3, "models/Catalog.h", "core may not include models, which lies above it"},
        {"src/resources/Budget.cpp", 3, "ui/Palette.h",
         "resources may not include ui, the design kit, outside its view/ folder"},
    };
    const auto found = findLayeringViolations(sourceRoot() / "tests/fixtures/layering");
    EXPECT_EQ(found, expected);
}

} // namespace
} // namespace qm::test
