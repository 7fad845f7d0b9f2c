// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/dictation/DictationTray.h"
#include "services/view/transcribe/DictationTrayViewModel.h"
#include "services/view/transcribe/TranscribeViewModule.h"

#include "harness/ViewHarness.h"
#include "platform/InMemoryUserDefaults.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace qm {
namespace {

// The tray view over two dictations, on screen.
class DictationTrayViewTest : public test::ViewTest {
protected:
    // Both entries are in the tray and the engine is prepared before the view is loaded, so the
    // view starts with two dictations. A fatal failure in here also keeps the test body from
    // running, so tests may use item without checking it.
    void SetUp() override
    {
        tray.add(QStringLiteral("first"));
        tray.add(QStringLiteral("second line one\nsecond line two"));
        TranscribeViewModule::prepareEngine(harness.engine(), &harness.appearance());
        harness.window().resize(640, 400);
        item = harness.load(QStringLiteral("DictationTrayView"),
                            {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}},
                            {QStringLiteral("Quillmarsh.Transcribe"), QStringLiteral("Quillmarsh.Ui")});
        ASSERT_NE(item, nullptr) << harness.warnings().join(u'\n').toStdString();
        item->setWidth(600);
        harness.settle();
    }
    // False means either that no item has this name or that it is hidden, so a misspelt name also
    // passes a check for absence. The collapsed test therefore looks for the same names again once
    // the tray is expanded.
    bool shown(const char* name) const
    {
        QQuickItem* found = test::findNamed(item, QString::fromLatin1(name));
        return found && found->isVisible();
    }

    InMemoryUserDefaults defaults;
    DictationTray tray{defaults};
    DictationTrayViewModel model{tray};
    QQuickItem* item = nullptr;
};

TEST_F(DictationTrayViewTest, CollapsedShowsOnlyTheHeaderAndAnEmptiedTrayDrawsNothing)
{
    EXPECT_TRUE(item->isVisible());
    EXPECT_THAT(test::shownTexts(item), ::testing::Contains(QStringLiteral("· 2")));
    EXPECT_FALSE(shown("trayRows"));
    EXPECT_FALSE(shown("clearTrayButton"));
    EXPECT_GE(item->implicitHeight(), 20) << "the header alone takes its room, so nothing below overlaps it";
    model.toggleExpanded();
    harness.settle();
    EXPECT_TRUE(shown("trayRows"));
    EXPECT_TRUE(shown("clearTrayButton"));
    // The tray is cleared directly, not through the model, so the view can only vanish by
    // following the tray's change.
    tray.clear();
    harness.settle();
    EXPECT_FALSE(item->isVisible());
}

TEST_F(DictationTrayViewTest, EscapeOnTheDeleteQuestionCancelsIt)
{
    model.setExpanded(true);
    model.askDelete(0);
    harness.settle();
    // This has to hold before the key press, otherwise Escape would be sent with no question on
    // screen to receive it.
    ASSERT_TRUE(shown("confirmButton"));
    // The key goes to the window and not to a chosen item, so the question must have the
    // keyboard's attention for this to work.
    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    harness.settle();
    EXPECT_FALSE(model.confirmingDelete());
    EXPECT_EQ(model.count(), 2);
}

TEST_F(DictationTrayViewTest, CopyReplacesTheSystemClipboardWithTheWholeText)
{
    // A known, different text is put there first, so the match below can't come from something
    // left on the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("older"));
    // This model was built without a clipboard function, so the copy takes the default path to the
    // application's clipboard. Row 0 is the newest entry, the one with two lines.
    model.copy(0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("second line one\nsecond line two"));
}

} // namespace
} // namespace qm
