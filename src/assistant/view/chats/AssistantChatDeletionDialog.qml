// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui

// A deletion question of the chat sheets: its title asks, its message says
// what is deleted and what is kept, then Cancel and a destructive Delete.
// Escape and any other way of closing it answer like Cancel.
QuillmarshPopup {
    id: dialog

    property bool shown: false
    property string title
    property string message

    signal cancelled()
    signal confirmed()

    background: Rectangle {
        radius: 16
        color: QuillmarshPalette.surface
        border.width: 0.75
        border.color: QuillmarshPalette.hairline
    }

    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()
    onClosed: if (dialog.shown) dialog.cancelled()

    contentItem: QuillmarshSheetScaffold {
        sheetWidth: 440
        header: QuillmarshSheetHeader {
            systemImage: "trash"
            tone: QuillmarshStatusTone.Danger
            title: dialog.title
        }
        content: Text {
            objectName: "deletionMessage"
            text: dialog.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: QuillmarshPalette.inkSecondary
        }
        footer: RowLayout {
            spacing: 10
            Item { Layout.fillWidth: true }
            QuillmarshActionButtonStyle {
                objectName: "deletionCancel"
                text: qsTr("Cancel")
                role: ButtonRole.Cancel
                onClicked: dialog.cancelled()
            }
            QuillmarshDestructiveButtonStyle {
                objectName: "deletionConfirm"
                text: qsTr("Delete")
                role: ButtonRole.Destructive
                onClicked: dialog.confirmed()
            }
        }
    }
}
