// SPDX-License-Identifier: GPL-3.0-or-later
// The kit's popups, menus and tooltips: a modal popup dims the window behind
// it, a menu marks its current choice and its destructive entries the same
// way everywhere, and a control's attached tooltip is drawn by the kit.
#include "harness/ColorMatchers.h"
#include "harness/LayoutFaults.h"
#include "harness/ViewHarness.h"
#include "support/EventLoop.h"
#include "ui/Palette.h"

#include <QQuickItem>
#include <QTest>

namespace qm {
namespace {

using test::findNamed;
using test::IsColor;

// Opens popups, menus and tooltips from QML snippets and inspects the items that appear in the
// window. The usual path is to load a snippet, open the popup by name, let the harness settle, and
// then look up the drawn parts by object name. Tests that loop over several cases build a fresh
// harness for each one, while the others share the fixture's. Colours are compared with the dark
// scheme, in which the harness starts.
class PopupKitTest : public test::ViewTest {
protected:
    QQuickItem* load(const QString& body)
    {
        return harness.loadSource(
            ("import QtQuick\nimport QtQuick.Controls.Basic as Basic\nimport Quillmarsh.Ui\n" + body).toUtf8());
    }
    // The search starts at the window and not at the loaded root, because an open popup's items
    // are placed in the window's overlay, outside the root's own tree.
    QQuickItem* shown(const char* name) { return findNamed(&harness.window(), QString::fromLatin1(name)); }
};

TEST_F(PopupKitTest, AModalPopupOrDialogOpensOverTheKitsScrim)
{
    for (const char* type : {"QuillmarshPopup", "QuillmarshDialog"}) {
        SCOPED_TRACE(type);
        // A harness per type keeps the first popup's scrim from being found in the second round
        // and starts the warnings list afresh.
        test::ViewHarness own;
        QQuickItem* root = own.loadSource(QStringLiteral("import QtQuick\nimport Quillmarsh.Ui\n"
                                                         "Item { width: 400; height: 300\n"
                                                         "  %1 { objectName: \"popup\"; width: 200; height: 100 }\n"
                                                         "}\n").arg(QString::fromLatin1(type)).toUtf8());
        ASSERT_NE(root, nullptr);
        // A popup is a QObject but not an item itself, hence the lookup by the wider type.
        auto* popup = findNamed<QObject>(root, u"popup"_qs);
        ASSERT_NE(popup, nullptr);
        QMetaObject::invokeMethod(popup, "open");
        own.settle();
        QQuickItem* scrim = findNamed(&own.window(), u"popupScrim"_qs);
        ASSERT_NE(scrim, nullptr);
        EXPECT_TRUE(scrim->isVisible());
        // Visibility alone would also hold for a fully transparent scrim, so the colour must have
        // real opacity.
        EXPECT_GT(scrim->property("color").value<QColor>().alphaF(), 0.1);
        EXPECT_THAT(own.warnings(), ::testing::IsEmpty());
    }
}

TEST_F(PopupKitTest, AMenuMarksTheCheckedEntryAndDrawsADestructiveOneInDanger)
{
    QQuickItem* root = load(QStringLiteral(
        "Item { width: 400; height: 300\n"
        "  QuillmarshMenu { objectName: \"menu\"\n"
        "    QuillmarshMenuItem { objectName: \"current\"; text: \"Dark\"; checked: true }\n"
        "    QuillmarshMenuItem { objectName: \"other\"; text: \"Light\" }\n"
        "    QuillmarshMenuItem { objectName: \"delete\"; text: \"Delete\"; destructive: true }\n"
        "  }\n"
        "}\n"));
    ASSERT_NE(root, nullptr);
    QMetaObject::invokeMethod(findNamed<QObject>(root, u"menu"_qs), "open");
    harness.settle();
    // The entries share the names of their inner parts, so the entry is found first and the part
    // is then searched for inside it.
    const auto part = [&](const char* entry, const char* name) { return findNamed(shown(entry), QString::fromLatin1(name)); };
    ASSERT_NE(shown("current"), nullptr);
    EXPECT_TRUE(part("current", "checkmark")->isVisible());
    EXPECT_FALSE(part("other", "checkmark")->isVisible());
    // The checkmark exists in unchecked entries too and is merely hidden, which is why visibility
    // is tested and not presence.
    EXPECT_FALSE(part("delete", "checkmark")->isVisible());
    EXPECT_THAT(part("delete", "entryTitle")->property("color").value<QColor>(), IsColor(Palette::danger.resolve(ColorScheme::Dark)));
    EXPECT_THAT(part("other", "entryTitle")->property("color").value<QColor>(), IsColor(Palette::ink.resolve(ColorScheme::Dark)));
}

// A menu is as wide as its longest entry, so a Russian or Spanish title is
// never cut short, and an entry whose action has a shortcut shows it at its
// trailing edge, as desktop menus do.
TEST_F(PopupKitTest, AMenuFitsItsLongestEntryAndShowsShortcuts)
{
    // The controls module is imported under a prefix, so the replacement turns each plain Action
    // into a qualified one. The menu entry's type name does not contain the replaced text and
    // stays as it is.
    QQuickItem* root = load(QStringLiteral(
        "Item { width: 800; height: 400\n"
        "  QuillmarshMenu { objectName: \"menu\"\n"
        "    Action { text: \"Проверить наличие обновлений…\" }\n"
        "    Action { text: \"Выйти из Quillmarsh\"; shortcut: \"Ctrl+Q\" }\n"
        "    QuillmarshMenuItem { objectName: \"plain\"; text: \"Mostrar en la carpeta de descargas del equipo\" }\n"
        "  }\n"
        "}\n").replace(QStringLiteral("Action {"), QStringLiteral("Basic.Action {")));
    ASSERT_NE(root, nullptr);
    auto* menu = findNamed<QObject>(root, u"menu"_qs);
    QMetaObject::invokeMethod(menu, "open");
    harness.settle();
    // The menu's content item is a list view, and the entries are children of that view's own
    // content item, which explains the second step in the loop below.
    QQuickItem* list = menu->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(list, nullptr);
    EXPECT_THAT(test::layoutFaults(list), ::testing::IsEmpty());
    QStringList shortcuts;
    // Entries that the menu creates from an Action have no object name to look up, so the children
    // are walked instead. A child without a shortcut part, or with a hidden one, is skipped.
    for (QQuickItem* entry : list->property("contentItem").value<QQuickItem*>()->childItems()) {
        if (QQuickItem* shortcut = findNamed(entry, u"entryShortcut"_qs); shortcut && shortcut->isVisible())
            shortcuts << shortcut->property("text").toString();
    }
    // Comparing the whole list also proves that the two entries without a shortcut show none.
    EXPECT_EQ(shortcuts, QStringList{u"Ctrl+Q"_qs});
}

// A title doubled for the menu bar's mnemonics reads as written, and the
// title of an entry without a symbol keeps its distance from the menu's edge.
TEST_F(PopupKitTest, AMenuEntryReadsItsTitleAsWrittenAwayFromTheEdge)
{
    // The three titles cover the ways an ampersand can appear: doubled it becomes one, alone
    // between spaces it is kept, and directly before a letter it is removed, so \"&Quit\" reads
    // \"Quit\".
    QQuickItem* root = load(QStringLiteral(
        "Item { width: 400; height: 300\n"
        "  QuillmarshMenu { objectName: \"menu\"\n"
        "    QuillmarshMenuItem { objectName: \"help\"; text: \"Help && Feedback\" }\n"
        "    QuillmarshMenuItem { objectName: \"models\"; text: \"Open Models & Quality\" }\n"
        "    QuillmarshMenuItem { objectName: \"marked\"; text: \"&Quit\" }\n"
        "  }\n"
        "}\n"));
    ASSERT_NE(root, nullptr);
    QMetaObject::invokeMethod(findNamed<QObject>(root, u"menu"_qs), "open");
    harness.settle();
    QQuickItem* title = findNamed(shown("help"), u"entryTitle"_qs);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), u"Help & Feedback"_qs);
    // A sign between words stays; a mnemonic marker goes.
    EXPECT_EQ(findNamed(shown("models"), u"entryTitle"_qs)->property("text").toString(), u"Open Models & Quality"_qs);
    EXPECT_EQ(findNamed(shown("marked"), u"entryTitle"_qs)->property("text").toString(), u"Quit"_qs);
    // The position is mapped into the entry's coordinates, so it measures the distance from the
    // entry's left edge whatever the nesting of the title.
    EXPECT_GE(title->mapToItem(shown("help"), QPointF(0, 0)).x(), 10);
}

TEST_F(PopupKitTest, AnAttachedToolTipIsTheKitsTooltip)
{
    // A property on the root stands for the mouse, so the tooltip can be shown without sending
    // hover events.
    QQuickItem* root = load(QStringLiteral(
        "Item { id: root; width: 400; height: 300; property bool hovering: false\n"
        "  LiquidGhostButtonStyle { text: \"Export\"; Basic.ToolTip.text: \"Save the transcript\"; Basic.ToolTip.visible: root.hovering }\n"
        "}\n"));
    ASSERT_NE(root, nullptr);
    // Settling with the tooltip still hidden makes the next step a true change from hidden to
    // visible.
    harness.settle();
    root->setProperty("hovering", true);
    harness.settle();
    // This object name is what tells the kit's tooltip from the toolkit's default one, so renaming
    // the part in QML breaks the check.
    QQuickItem* text = shown("kitToolTipText");
    ASSERT_NE(text, nullptr) << "the toolkit's own tooltip is shown";
    EXPECT_EQ(text->property("text").toString(), u"Save the transcript"_qs);
    EXPECT_TRUE(text->isVisible());
    EXPECT_THAT(shown("kitToolTipSurface")->property("color").value<QColor>(), IsColor(Palette::surfaceHigh.resolve(ColorScheme::Dark)));
}

// Escape presses the popup's enabled cancel button and leaves hiding to the
// caller; a cancel button that is disabled (the popup cannot be left now)
// makes Escape do nothing; a popup with no cancel button closes.
TEST_F(PopupKitTest, EscapePressesAnEnabledCancelButtonIsInertWhileItIsDisabledAndClosesAPopupWithoutOne)
{
    // Each row gives the buttons to put in the popup and what must hold after one Escape: whether
    // the popup is still visible and how many clicks were counted.
    struct Case {
        const char* buttons;
        bool visibleAfter;
        int pressesAfter;
    };
    // In the first row the click handler merely counts, so the popup stays open with one press.
    // The third row puts a disabled cancel button ahead of an enabled one: the search has to go
    // past the first and press the second, again giving one press. The last row's button has no
    // cancel role, so it is not pressed and the popup closes with a count of 0.
    const Case cases[] = {
        {"LiquidGhostButtonStyle { text: \"Cancel\"; role: ButtonRole.Cancel; onClicked: ++popup.presses }", true, 1},
        {"LiquidGhostButtonStyle { text: \"Cancel\"; role: ButtonRole.Cancel; enabled: false; onClicked: ++popup.presses }",
         true, 0},
        {"QuillmarshNeutralIconButtonStyle { property int role: ButtonRole.Cancel; enabled: false; onClicked: ++popup.presses }\n"
         "LiquidGhostButtonStyle { text: \"Cancel\"; role: ButtonRole.Cancel; onClicked: ++popup.presses }",
         true, 1},
        {"LiquidGhostButtonStyle { text: \"OK\"; onClicked: ++popup.presses }", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons);
        test::ViewHarness own;
        QQuickItem* root = own.loadSource(QStringLiteral("import QtQuick\nimport Quillmarsh.Ui\n"
                                                         "Item { width: 400; height: 300\n"
                                                         "  QuillmarshPopup { id: popup; objectName: \"popup\"; visible: true\n"
                                                         "    property int presses: 0\n"
                                                         "    contentItem: Row { %1 } } }\n")
                                              .arg(QString::fromLatin1(c.buttons))
                                              .toUtf8());
        ASSERT_NE(root, nullptr) << own.warnings().join(u'\n').toStdString();
        auto* popup = findNamed<QObject>(root, u"popup"_qs);
        ASSERT_NE(popup, nullptr);
        // The opened property turns true once the enter transition has finished, so the key is not
        // sent to a popup that is still appearing.
        ASSERT_TRUE(QM_PUMP_UNTIL(popup->property("opened").toBool()));
        QTest::keyClick(&own.window(), Qt::Key_Escape);
        // A closing popup stays visible until its exit transition ends, so visibility is read
        // after settling.
        own.settle();
        EXPECT_EQ(popup->property("visible").toBool(), c.visibleAfter);
        EXPECT_EQ(popup->property("presses").toInt(), c.pressesAfter);
        EXPECT_THAT(own.warnings(), ::testing::IsEmpty());
    }
}

} // namespace
} // namespace qm
