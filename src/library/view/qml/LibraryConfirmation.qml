// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Ui

// A question of the library view with a destructive answer and a cancel
// answer, shown while `shown` is true. Escape answers like cancel.
QuillmarshPopup {
    id: dialog

    property bool shown: false
    property string title
    property string message
    property string destructiveTitle
    property string cancelTitle

    signal confirmed()
    signal cancelled()

    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()
    onClosed: if (shown) dialog.cancelled()

    contentItem: QuillmarshSheetScaffold {
        sheetWidth: 420
        header: QuillmarshSheetHeader {
            systemImage: "exclamationmark.triangle.fill"
            tone: QuillmarshStatusTone.Warning
            title: dialog.title
            subtitleLineLimit: 0
        }
        content: Text {
            text: dialog.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: QuillmarshPalette.inkSecondary
        }
        footer: RowLayout {
            spacing: 10
            Item { Layout.fillWidth: true }
            LiquidGhostButtonStyle {
                objectName: "confirmationCancel"
                text: dialog.cancelTitle
                role: ButtonRole.Cancel
                onClicked: dialog.cancelled()
            }
            QuillmarshDestructiveButtonStyle {
                objectName: "confirmationDestructive"
                text: dialog.destructiveTitle
                role: ButtonRole.Destructive
                onClicked: dialog.confirmed()
            }
        }
    }
}
