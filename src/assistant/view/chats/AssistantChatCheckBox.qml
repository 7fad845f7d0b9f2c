// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Quillmarsh.Ui

// The tick of a chat row in selection mode: a rounded box without a visible
// label that fills with the accent and a check mark when on, and the kit's
// focus ring while the keyboard has brought focus to it. Its accessible name
// says which chat it ticks.
T.CheckBox {
    id: box

    property string accessibleName

    padding: 2
    implicitWidth: 20 + leftPadding + rightPadding
    implicitHeight: 20 + topPadding + bottomPadding
    opacity: enabled ? 1 : 0.42
    Accessible.name: accessibleName

    indicator: Rectangle {
        x: box.leftPadding
        y: box.topPadding + (box.availableHeight - height) / 2
        implicitWidth: 18
        implicitHeight: 18
        radius: 5
        color: box.checked ? QuillmarshPalette.accent : "transparent"
        border.width: 1
        border.color: box.checked ? QuillmarshPalette.accent : QuillmarshPalette.inkTertiary
        SymbolImage {
            anchors.centerIn: parent
            visible: box.checked
            systemName: "checkmark"
            size: 13
            color: QuillmarshPalette.onAccent
        }
        QuillmarshFocusRing {
            cornerRadius: 5
            shown: box.visualFocus
        }
    }
    contentItem: Item {}
}
