// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Ui

// An entry of a kit menu: an optional symbol (`icon.name`), the title, and at
// the trailing edge a check mark while `checked` (every menu marks its current
// choice this way) or the arrow of a submenu, and the keyboard shortcut of its
// action in the tertiary ink, as desktop menus show it. A `destructive` entry
// reads in the danger colour. A hidden entry takes no room; a disabled one is
// faded. A title written for the menu bar's mnemonics ("Help && Feedback")
// reads as itself ("Help & Feedback"). The title keeps its distance from the
// edges with or without a symbol.
Basic.MenuItem {
    id: entry

    property bool destructive: false
    // The title without the mnemonic markers: "&&" is one "&", and a single
    // "&" before a letter only marks that letter; an "&" between words
    // ("Models & Quality") is the sign itself.
    readonly property string shownText: entry.text.replace(/&(&)|&(?=\S)/g, "$1")
    // The shortcut as written on the action ("Ctrl+Q"); empty without one.
    readonly property string shortcutText: entry.action && typeof entry.action.shortcut === "string"
                                           ? entry.action.shortcut : ""

    height: visible ? implicitHeight : 0
    leftPadding: 12
    rightPadding: 12
    Accessible.name: shownText
    Accessible.checkable: checkable
    Accessible.checked: checked

    background: Rectangle {
        radius: 6
        color: entry.highlighted ? Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g,
                                           QuillmarshPalette.accent.b, 0.18)
                                 : "transparent"
    }
    indicator: Item {}
    arrow: Item {}
    contentItem: RowLayout {
        spacing: 8
        opacity: entry.enabled ? 1 : 0.46
        SymbolImage {
            objectName: "entrySymbol"
            visible: entry.icon.name !== ""
            systemName: entry.icon.name
            size: 13
            color: entryTitle.color
        }
        Text {
            id: entryTitle
            objectName: "entryTitle"
            Layout.fillWidth: true
            text: entry.shownText
            font.pixelSize: 13
            color: entry.destructive ? QuillmarshPalette.danger : QuillmarshPalette.ink
            elide: Text.ElideRight
            Accessible.ignored: true
        }
        Text {
            objectName: "entryShortcut"
            visible: entry.shortcutText !== ""
            Layout.leftMargin: 16
            text: entry.shortcutText
            font.pixelSize: 12
            color: QuillmarshPalette.inkTertiary
            Accessible.ignored: true
        }
        SymbolImage {
            objectName: "checkmark"
            visible: entry.checked
            systemName: "checkmark"
            size: 12
            color: QuillmarshPalette.accent
        }
        SymbolImage {
            visible: entry.subMenu !== null
            systemName: "chevron.right"
            size: 11
            color: QuillmarshPalette.inkSecondary
        }
    }
}
