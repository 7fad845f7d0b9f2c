// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestPaths.h"
#include "layering/LayeringRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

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

// A view reads the transcription service's published state; only the wiring
// outside the view folders includes the service itself.
TEST(Layering, AViewThatIncludesTheTranscriptionServiceIsReported)
{
    const std::vector<LayeringViolation> expected{
        {"src/services/view/StatusCard.cpp", 3, "services/transcription/TranscriptionService.h",
         "a view may not include services/transcription/TranscriptionService.h: it reads the hub's published state "
         "instead"},
    };
    EXPECT_EQ(findLayeringViolations(sourceRoot() / "tests/fixtures/layering-hubs"), expected);
}

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The source layout of the developers' documentation names every area of the
// table, in the table's order, and every folder under src/ is an area of the table.
TEST(Layering, TheSourceLayoutAndTheSourceTreeFollowTheTable)
{
    const std::string layout = fileText(sourceRoot() / "docs" / "source-layout.md");
    const auto from = layout.find("- Source layout");
    ASSERT_NE(from, std::string::npos) << "docs/source-layout.md has no source layout";
    const auto to = layout.find("\n- ", from + 1);
    EXPECT_EQ(areasNamedIn(layout.substr(from, to - from)), areasLowestFirst());

    const std::vector<std::string> table = areasLowestFirst();
    for (const auto& entry : std::filesystem::directory_iterator(sourceRoot() / "src")) {
        if (entry.is_directory()) {
            EXPECT_NE(std::find(table.begin(), table.end(), entry.path().filename().string()), table.end())
                << entry.path().filename().string() << " is not an area of the layering table";
        }
    }
}

// The services area is split by subsystem and the application by what it
// wires: every source of theirs sits in a sub-folder.
TEST(Layering, TheSplitAreasKeepNoSourceAtTheirRoots)
{
    for (const char* area : {"src/services", "src/app"}) {
        for (const auto& entry : std::filesystem::directory_iterator(sourceRoot() / area)) {
            const std::string extension = entry.path().extension().string();
            EXPECT_FALSE(entry.is_regular_file() && (extension == ".h" || extension == ".cpp"))
                << entry.path().filename().string() << " sits at the root of " << area;
        }
    }
}

} // namespace
} // namespace qm::test
