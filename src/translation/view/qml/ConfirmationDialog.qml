// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui

// A question with a destructive action and Cancel, shown while `wanted`;
// Escape cancels. Any dismissal reports `dismissed`.
QuillmarshPopup {
    id: dialog

    property bool wanted: false
    property string title
    property string message
    property string actionTitle
    signal accepted()
    signal dismissed()

    onWantedChanged: wanted ? open() : close()
    Component.onCompleted: if (wanted) open()
    onClosed: dismissed()

    contentItem: QuillmarshSheetScaffold {
        sheetWidth: 420
        header: QuillmarshSheetHeader {
            systemImage: "exclamationmark.triangle.fill"
            tone: QuillmarshStatusTone.Warning
            title: dialog.title
            subtitle: dialog.message
        }
        footer: RowLayout {
            spacing: 10
            Item { Layout.fillWidth: true }
            LiquidGhostButtonStyle {
                text: qsTr("Cancel")
                role: ButtonRole.Cancel
                onClicked: dialog.close()
            }
            QuillmarshDestructiveButtonStyle {
                objectName: "confirmButton"
                text: dialog.actionTitle
                role: ButtonRole.Destructive
                onClicked: {
                    dialog.accepted()
                    dialog.close()
                }
            }
        }
    }
}
