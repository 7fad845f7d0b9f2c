// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/ViewHarness.h"
#include "library/HistoryItem.h"
#include "library/view/DetailEnvironment.h"
#include "library/view/HistoryDetailViewModel.h"
#include "library/view/LibraryViewModule.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qm {
namespace {

// The view model outlives the view: it is declared before the harness.
class LibraryViewModuleTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_THAT(harness.warnings(), ::testing::IsEmpty()); }

    ManualClock findClock;
    HistoryDetailViewModel detail{test::detailEnvironment(findClock)};
    test::ViewHarness harness;
};

// The module's views resolve from the application's own resources: a view of
// it loads by name once the module is prepared.
TEST_F(LibraryViewModuleTest, TheDetailViewLoadsFromTheModule)
{
    LibraryViewModule::prepareEngine(harness.engine(), &harness.appearance());
    HistoryItem item;
    item.sourceName = QStringLiteral("interview.m4a");
    detail.setItem(item);

    QQuickItem* view = harness.load(QStringLiteral("HistoryDetailView"),
                                    {{QStringLiteral("viewModel"), QVariant::fromValue(&detail)}},
                                    {QStringLiteral("Quillmarsh.Ui"), QStringLiteral("Quillmarsh.Library")});
    ASSERT_NE(view, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(detail.title(), QStringLiteral("interview.m4a"));
}

} // namespace
} // namespace qm
