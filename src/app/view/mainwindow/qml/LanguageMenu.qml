// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.MainWindow
import Quillmarsh.Ui

// The interface-language menu of the sidebar footer: a globe, the current
// language ("AUTO", "EN", "RU", "ES") and a chevron, taking all the width the
// footer leaves; it opens the four choices. Drawn plain like the appearance menu.
T.AbstractButton {
    id: button

    required property AppearanceMenuModel menus

    implicitWidth: label.implicitWidth
    implicitHeight: Math.max(30, label.implicitHeight)
    hoverEnabled: true

    Accessible.role: Accessible.ButtonMenu
    Accessible.name: qsTr("Interface language")
    Accessible.description: menus.languageValueText
    Basic.ToolTip.text: qsTr("Interface language")
    Basic.ToolTip.visible: hovered
    Basic.ToolTip.delay: 600

    background: Rectangle {
        radius: 10
        color: "transparent"
        border.width: 1
        border.color: "transparent"
    }
    contentItem: Item {
        RowLayout {
            id: label
            anchors.centerIn: parent
            spacing: 6
            SymbolImage {
                systemName: "globe"
                size: 11
                font.weight: Font.DemiBold
                color: QuillmarshPalette.inkSecondary
            }
            Text {
                objectName: "languageLabel"
                text: button.menus.languageLabel
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: QuillmarshPalette.inkSecondary
                Accessible.ignored: true
            }
            SymbolImage {
                systemName: "chevron.down"
                size: 7
                font.weight: Font.Bold
                color: QuillmarshPalette.inkSecondary
            }
        }
    }

    // The footer sits at the foot of the window: the list opens above it.
    onClicked: choices.popup(button, 0, -choices.implicitHeight - 4)

    SettingChoiceMenu {
        id: choices
        objectName: "languageChoices"
        choices: button.menus.languageChoices
        onChosen: value => button.menus.chooseLanguage(value)
    }

    QuillmarshFocusRing {
        cornerRadius: 10
        shown: button.visualFocus
    }
}
