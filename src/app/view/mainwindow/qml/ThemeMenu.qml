// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Quillmarsh.MainWindow
import Quillmarsh.Ui

// The appearance menu of the sidebar footer: a 36 × 30 symbol of the current
// appearance that opens the three choices. Drawn plain: nothing but the
// symbol shows, and the whole rectangle is the hit area.
T.AbstractButton {
    id: button

    required property AppearanceMenuModel menus

    implicitWidth: 36
    implicitHeight: 30
    hoverEnabled: true

    Accessible.role: Accessible.ButtonMenu
    Accessible.name: qsTr("Theme")
    Accessible.description: menus.themeValueText
    Basic.ToolTip.text: qsTr("Theme")
    Basic.ToolTip.visible: hovered
    Basic.ToolTip.delay: 600

    background: Rectangle {
        radius: 10
        color: "transparent"
        border.width: 1
        border.color: "transparent"
    }
    contentItem: SymbolImage {
        objectName: "themeSymbol"
        systemName: button.menus.themeSymbol
        size: 12
        font.weight: Font.DemiBold
        color: QuillmarshPalette.inkSecondary
    }

    // The footer sits at the foot of the window: the list opens above it.
    onClicked: choices.popup(button, 0, -choices.implicitHeight - 4)

    SettingChoiceMenu {
        id: choices
        objectName: "themeChoices"
        choices: button.menus.themeChoices
        onChosen: value => button.menus.chooseTheme(value)
    }

    QuillmarshFocusRing {
        cornerRadius: 10
        shown: button.visualFocus
    }
}
