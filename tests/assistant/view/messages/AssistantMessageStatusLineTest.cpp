// SPDX-License-Identifier: GPL-3.0-or-later
// The status line under an interrupted or failed answer: resting the pointer
// on Retry shows its help text, also while Retry is off (a disabled button
// takes no hover of its own, and then the help says why it is off).
#include "harness/ViewHarness.h"
#include "support/EventLoop.h"

#include <QQuickItem>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qm::test {
namespace {

// Whether some shown item below `item` reads `text`: the tooltip's label.
bool showsText(QQuickItem* item, const QString& text)
{
    if (!item->isVisible())
        return false;
    if (item->property("text").toString() == text)
        return true;
    for (QQuickItem* child : item->childItems())
        if (showsText(child, text))
            return true;
    return false;
}

TEST(AssistantMessageStatusLineTest, RestingOnRetryShowsItsHelpEvenWhileItIsOff)
{
    struct Case {
        bool canRetry;
        QString help;
    };
    for (const Case& c : {Case{false, QStringLiteral("Stop the current generation before retrying")},
                          Case{true, QStringLiteral("Send the previous request again")}}) {
        SCOPED_TRACE(c.help.toStdString());
        ViewHarness local;
        QQuickItem* root = local.loadSource(
            "import QtQuick\n"
            "import Quillmarsh.Assistant\n"
            "Item {\n"
            "  width: 420; height: 160\n"
            "  property bool canRetry\n"
            "  property string retryHelp\n"
            "  AssistantMessageStatusLine {\n"
            "    x: 20; y: 90; width: 380\n"
            "    text: 'Generation was interrupted. You can retry.'\n"
            "    failed: false\n"
            "    showsRetry: true\n"
            "    canRetry: parent.canRetry\n"
            "    retryHelp: parent.retryHelp\n"
            "  }\n"
            "}\n",
            {{QStringLiteral("canRetry"), c.canRetry}, {QStringLiteral("retryHelp"), c.help}});
        ASSERT_NE(root, nullptr) << local.warnings().join(u'\n').toStdString();
        local.settle();
        auto* retry = findNamed(root, QStringLiteral("retryButton"));
        ASSERT_NE(retry, nullptr);
        EXPECT_EQ(retry->isEnabled(), c.canRetry);
        QQuickItem* scene = local.window().contentItem();
        EXPECT_FALSE(showsText(scene, c.help));

        const QPoint centre = retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2)).toPoint();
        QTest::mouseMove(&local.window(), centre - QPoint(2, 2));
        QTest::mouseMove(&local.window(), centre);
        EXPECT_TRUE(QM_PUMP_UNTIL(showsText(scene, c.help)));
        // Read aloud too, as the button's description.
        EXPECT_THAT(shownTexts(retry), ::testing::Contains(c.help));
        keepPicture(local.grab(), c.canRetry ? QStringLiteral("retry-help") : QStringLiteral("retry-help-while-off"));

        QTest::mouseMove(&local.window(), QPoint(5, 5));
        EXPECT_TRUE(QM_PUMP_UNTIL(!showsText(scene, c.help)));
        EXPECT_THAT(local.warnings(), ::testing::IsEmpty());
    }
}

} // namespace
} // namespace qm::test
