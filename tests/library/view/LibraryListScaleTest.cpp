// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryViewFixture.h"
#include "harness/ViewHarness.h"
#include "library/view/LibraryViewModule.h"

#include <QQuickItem>

#include <cmath>

namespace qm::test {
namespace {

class LibraryListScaleTest : public HistoryViewFixture {
protected:
    static constexpr int itemCount = 10'000;

    std::vector<HistoryItem> manyItems()
    {
        std::vector<HistoryItem> items;
        items.reserve(itemCount);
        for (int i = 0; i < itemCount; ++i) {
            HistoryItem each = filed(QStringLiteral("Recording %1").arg(i), i * 60, HistorySource::file);
            each.text = QStringLiteral("Transcript number %1 with a few words of text.").arg(i);
            items.push_back(each);
        }
        return items;
    }

    // The list's delegates that exist now, and the titles they show.
    static QStringList delegateTitles(QQuickItem* list)
    {
        QStringList titles;
        auto* content = list->property("contentItem").value<QQuickItem*>();
        for (QQuickItem* child : content->childItems()) {
            if (child->objectName() == QStringLiteral("historyListEntry") && child->isVisible())
                titles.append(child->property("title").toString());
        }
        return titles;
    }
};

// Ten thousand transcripts: the list makes delegates only for the rows in
// view (and its small cache above and below), at the top and after
// scrolling to the end.
TEST_F(LibraryListScaleTest, TheListCreatesDelegatesOnlyForVisibleRows)
{
    // Listed in memory: writing ten thousand files would only slow the test.
    store = loadedStore();
    const std::vector<HistoryItem> items = manyItems();
    for (auto each = items.rbegin(); each != items.rend(); ++each)
        store->insertAtFront(*each);
    openView();
    ASSERT_EQ(view->list()->rowCount(), itemCount);

    ViewHarness harness;
    LibraryViewModule::prepareEngine(harness.engine(), &harness.appearance());
    QQuickItem* root =
        harness.load(QStringLiteral("HistoryView"), {{QStringLiteral("viewModel"), QVariant::fromValue(view.get())}},
                     {QStringLiteral("Quillmarsh.Ui"), QStringLiteral("Quillmarsh.Library")});
    ASSERT_NE(root, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    harness.settle();
    auto* list = findNamed<QQuickItem>(root, QStringLiteral("historyList"));
    ASSERT_NE(list, nullptr);

    QStringList titles = delegateTitles(list);
    ASSERT_FALSE(titles.isEmpty());
    // Every row is as tall as a badge at least (32 + its padding).
    const double cache = list->property("cacheBuffer").toDouble();
    const int bound = int(std::ceil((list->height() + 2 * cache) / 42.0)) + 2;
    EXPECT_LE(titles.size(), bound);
    EXPECT_TRUE(titles.contains(QStringLiteral("Recording 0")));

    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    harness.settle();
    titles = delegateTitles(list);
    EXPECT_LE(titles.size(), bound);
    EXPECT_TRUE(titles.contains(QStringLiteral("Recording 9999")));
    EXPECT_FALSE(titles.contains(QStringLiteral("Recording 0")));
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

} // namespace
} // namespace qm::test
