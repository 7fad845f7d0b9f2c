// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/view/AssistantScrollPositionObserver.h"
#include "assistant/view/AssistantViewModule.h"
#include "harness/ViewHarness.h"

#include "support/EventLoop.h"


#include <gtest/gtest.h>

#include <limits>

namespace qm::test {
namespace {

// Loads small QML scenes and checks when the observer reports that the end of a scrolled area
// comes into or leaves view, then checks the distance rule alone through the static isAtBottom.
// load builds a scene whose onChange handler appends to a list on the root item, scrollTo moves
// that item, and reports copies the list back. root is null until load has run, so a test calls
// load before it scrolls or reads reports.
class AssistantScrollPositionObserverTest : public ViewTest {
protected:
    void SetUp() override { AssistantViewModule::prepareEngine(harness.engine(), &harness.appearance()); }

    // A 200-pixel-high scrolled area holding `contentHeight` pixels with the
    // observer in its content; an empty height: a plain item that scrolls nothing.
    void load(const QByteArray& contentHeight)
    {
        const QByteArray container = contentHeight.isEmpty() ? "Item {" : "Flickable { contentHeight: " + contentHeight;
        const QByteArray source = "import QtQuick\nimport Quillmarsh.Assistant\n" + container +
                                  "\n id: area; width: 200; height: 200; property var reports: []\n"
                                  " AssistantScrollPositionObserver {\n"
                                  "  onChange: (atBottom) => area.reports = area.reports.concat([atBottom]) } }";
        root = harness.loadSource(source);
        ASSERT_NE(root, nullptr);
        harness.settle();
    }
    void scrollTo(double contentY)
    {
        root->setProperty("contentY", contentY);
        // A report is delivered on a later turn of the main thread, so it has to be let through
        // before a test reads the list.
        drainMainThread();
    }
    std::vector<bool> reports() const
    {
        std::vector<bool> values;
        for (const QVariant& value : root->property("reports").toList())
            values.push_back(value.toBool());
        return values;
    }

    QQuickItem* root = nullptr;
};

TEST_F(AssistantScrollPositionObserverTest, ReportsOnlyWhenTheEndComesIntoOrOutOfView)
{
    load("1000");
    ASSERT_TRUE(QM_PUMP_UNTIL(reports().size() == 1));
    EXPECT_EQ(reports(), std::vector<bool>{false}); // the first evaluation always reports
    scrollTo(100);
    scrollTo(752); // 48 pixels above the end
    scrollTo(760);
    scrollTo(751.5); // 48.5 pixels above it
    scrollTo(300);
    // The entries are the first evaluation, the arrival at 752 and the departure at 751.5.
    // Positions 100, 760 and 300 keep the state they found and add nothing.
    EXPECT_EQ(reports(), (std::vector<bool>{false, true, false}));

    // Two changes within one turn: only the state still current arrives.
    root->setProperty("contentY", 800.0);
    root->setProperty("contentY", 0.0);
    drainMainThread();
    // At 800 the visible bottom is 800 + 200 = 1000, the very end, yet no true is recorded. The
    // fourth entry is the false for position 0, although it repeats the last report.
    EXPECT_EQ(reports(), (std::vector<bool>{false, true, false, false}));
}

TEST_F(AssistantScrollPositionObserverTest, ShortContentIsAtTheEndAndNoScrolledAreaNeverReports)
{
    load("100");
    ASSERT_TRUE(QM_PUMP_UNTIL(reports().size() == 1));
    EXPECT_EQ(reports(), std::vector<bool>{true});

    // The reload replaces root, so the list starts empty and the earlier true does not count here.
    load({});
    drainMainThread();
    EXPECT_TRUE(reports().empty());
}

TEST_F(AssistantScrollPositionObserverTest, TheEndIsWithinFortyEightPixelsOfFiniteValues)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double visibleBottom;
        double contentBottom;
        bool atBottom;
    };
    // The gap is content bottom minus visible bottom: 48 passes, 48.5 fails, and -200 (scrolled
    // past the end) passes. The infinite rows need their own check, because 1000 - infinity would
    // pass a plain "at most 48" comparison.
    for (const Case& c : {Case{952, 1000, true}, Case{951.5, 1000, false}, Case{1200, 1000, true},
                          Case{nan, 1000, false}, Case{1000, nan, false}, Case{infinity, 1000, false},
                          Case{1000, -infinity, false}}) {
        SCOPED_TRACE(testing::Message() << c.visibleBottom << " of " << c.contentBottom);
        EXPECT_EQ(AssistantScrollPositionObserver::isAtBottom(c.visibleBottom, c.contentBottom), c.atBottom);
    }
}

} // namespace
} // namespace qm::test
