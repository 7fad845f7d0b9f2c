// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import Quillmarsh.Ui

// The "Message actions" button at the trailing end of a message, with its one
// entry: deleting the exchange, which only asks the chat screen to confirm.
Basic.AbstractButton {
    id: button

    required property string deleteTitle
    required property bool canDelete
    signal deleteRequested()

    objectName: "messageActionsMenuButton"
    implicitWidth: 30
    implicitHeight: 30
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: qsTr("Message actions")
    Basic.ToolTip.visible: hovered && !menu.visible
    Basic.ToolTip.text: qsTr("Message actions")
    onClicked: menu.open()

    background: Rectangle {
        radius: 8
        color: button.hovered || menu.visible
               ? Qt.rgba(QuillmarshPalette.ink.r, QuillmarshPalette.ink.g, QuillmarshPalette.ink.b, 0.06)
               : "transparent"
        QuillmarshFocusRing { shown: button.visualFocus; cornerRadius: 8 }
    }
    contentItem: Item {
        SymbolImage {
            anchors.centerIn: parent
            systemName: "ellipsis"
            size: 11
            color: QuillmarshPalette.inkTertiary
        }
    }

    QuillmarshMenu {
        id: menu
        objectName: "messageActionsMenu"
        y: button.height
        QuillmarshMenuItem {
            objectName: "deleteMessageItem"
            text: button.deleteTitle
            icon.name: "trash"
            destructive: true
            enabled: button.canDelete
            onTriggered: button.deleteRequested()
        }
    }
}
