// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/AppSettings.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "platform/InMemoryKeychain.h"
#include "platform/InMemoryUserDefaults.h"
#include "speech/view/SpeechViewModule.h"
#include "speech/view/SupertonicTermsSheetModel.h"

#include <QDir>
#include <QtMath>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

namespace qm {
namespace {

// Loads the real terms sheet in a window, once per theme, and works it with mouse clicks and key
// presses. Each test owns a model, hands it to load, which sizes the sheet and its window, and
// then checks the items on screen together with what reached the model and the settings. In each
// test the model is declared before the harness, so the view bound to it is destroyed first.
// Pictures of the sheet are kept along the way for each theme and language.
const QStringList moduleImports{QStringLiteral("Quillmarsh.Speech"), QStringLiteral("Quillmarsh.Ui")};

using test::keepPicture;

// Sends the click to the window at the item's centre in scene coordinates, so the item has to be
// inside the window and uncovered. An item of 100 by 40 at (20, 300) is clicked at (70, 320).
// Settling afterwards lets the view react before the caller checks anything.
void click(test::ViewHarness& harness, QQuickItem* item)
{
    const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centre);
    harness.settle();
}

class SupertonicTermsSheetTest : public ::testing::TestWithParam<const char*> {
protected:
    QString theme() const { return QString::fromLatin1(GetParam()); }

    // Returns null when the sheet cannot be created, so callers assert on the result and print the
    // harness's warnings. The model is passed as a plain pointer and stays the caller's.
    QQuickItem* load(test::ViewHarness& harness, SupertonicTermsSheetModel& model)
    {
        SpeechViewModule::prepareEngine(harness.engine());
        // Written before the load, so the sheet is drawn in the right theme from the start. This
        // is the harness's store; the accepted version lives in the fixture's.
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
        QQuickItem* item = harness.load(QStringLiteral("SupertonicTermsSheet"),
                                        {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}}, moduleImports);
        if (item == nullptr)
            return nullptr;
        // The bands load after the sheet is shown: take the size they need,
        // as the presenting window does.
        harness.settle();
        item->setSize(QSizeF(item->implicitWidth(), item->implicitHeight()));
        // Windows have whole-pixel sizes, so the size is rounded up: an item 540.5 high gets a
        // window of 541, where truncation would cut off its last row.
        harness.window().resize(qCeil(item->width()), qCeil(item->height()));
        // Lays the sheet out again at its final size, since the clicks depend on where the items
        // end up.
        harness.settle();
        return item;
    }

    InMemoryUserDefaults defaults;
    InMemoryKeychain keychain;
    AppSettings settings{defaults, keychain};
};

TEST_P(SupertonicTermsSheetTest, AcceptIsOffUntilTheBoxIsTickedThenStoresTheVersion)
{
    int accepted = 0;
    SupertonicTermsSheetModel model(settings, [&] { ++accepted; });
    QSignalSpy dismissed(&model, &SupertonicTermsSheetModel::dismissRequested);
    test::ViewHarness harness;
    QQuickItem* item = load(harness, model);
    ASSERT_NE(item, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    keepPicture(harness.grab(), QStringLiteral("supertonic-terms-") + theme());

    // Found by objectName, so renaming these items in the sheet breaks the test at the assertions
    // below.
    auto* acceptButton = item->findChild<QQuickItem*>(QStringLiteral("acceptButton"));
    auto* agreeBox = item->findChild<QQuickItem*>(QStringLiteral("agreeBox"));
    ASSERT_NE(acceptButton, nullptr);
    ASSERT_NE(agreeBox, nullptr);
    EXPECT_FALSE(acceptButton->isEnabled());
    // Return does nothing while the box is not ticked.
    item->forceActiveFocus();
    // The window passes the key to the item with active focus. Without the focus set above, Return
    // might reach nothing and the check would pass without proving anything.
    QTest::keyClick(&harness.window(), Qt::Key_Return);
    click(harness, acceptButton);
    EXPECT_EQ(settings.supertonicTermsAcceptedVersion(), QString());
    EXPECT_EQ(dismissed.count(), 0);

    click(harness, agreeBox);
    // The two checks cover both directions: the click has to reach the model, and the model's
    // change has to come back and enable the button.
    EXPECT_TRUE(model.agree());
    EXPECT_TRUE(acceptButton->isEnabled());
    keepPicture(harness.grab(), QStringLiteral("supertonic-terms-ticked-") + theme());
    click(harness, acceptButton);
    EXPECT_EQ(settings.supertonicTermsAcceptedVersion(), QStringLiteral("openrail-m-2022-08-18"));
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(dismissed.count(), 1);
    // Checked last, so that it covers warnings from the clicks as well as from loading.
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

TEST_P(SupertonicTermsSheetTest, EscapeClosesWithoutStoringAnything)
{
    SupertonicTermsSheetModel model(settings);
    QSignalSpy dismissed(&model, &SupertonicTermsSheetModel::dismissRequested);
    test::ViewHarness harness;
    QQuickItem* item = load(harness, model);
    ASSERT_NE(item, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    // Ticked first so that Escape has something to forget; on an untouched model the agree check
    // below would pass by itself.
    model.setAgree(true);
    item->forceActiveFocus();
    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_FALSE(model.agree());
    EXPECT_EQ(settings.supertonicTermsAcceptedVersion(), QString());
}

TEST_P(SupertonicTermsSheetTest, EveryLanguageAndNameSettingDrawsTheWholeList)
{
    struct Case {
        const char* language;
        bool showModelNames;
    };
    for (const Case& c : {Case{"en", true}, Case{"ru", false}, Case{"es", false}}) {
        SCOPED_TRACE(c.language);
        // Set before the model and the harness are built, and both are built anew in each pass, so
        // the sheet starts in this language instead of switching to it.
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromLatin1(c.language));
        settings.setShowModelNames(c.showModelNames);
        SupertonicTermsSheetModel model(settings);
        test::ViewHarness harness;
        QQuickItem* item = load(harness, model);
        ASSERT_NE(item, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
        keepPicture(harness.grab(), QStringLiteral("supertonic-terms-%1-%2").arg(QString::fromLatin1(c.language), theme()));
        // The list keeps its bounded height and scrolls.
        auto* scroller = item->findChild<QQuickItem*>(QStringLiteral("restrictionScroller"));
        ASSERT_NE(scroller, nullptr);
        EXPECT_GE(scroller->height(), 220);
        EXPECT_LE(scroller->height(), 300);
        auto* list = item->findChild<QQuickItem*>(QStringLiteral("restrictionList"));
        ASSERT_NE(list, nullptr);
        // Content taller than its viewport is what gives the scroller something to scroll; a list
        // that fitted would not test the height limit.
        EXPECT_GT(list->height(), scroller->height());
        EXPECT_GE(item->height(), 540);
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
}

// Runs each of the three tests once per theme, six runs in all. The value is both the stored theme
// mode and part of the picture names.
INSTANTIATE_TEST_SUITE_P(Themes, SupertonicTermsSheetTest, ::testing::Values("dark", "light"));

} // namespace
} // namespace qm
