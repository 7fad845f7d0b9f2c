// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Ui

// A sheet over the transcript detail for a tool that works on the transcript.
// Its tool is not in this build, so the sheet says so; closing it any way
// (the button, Escape, a click beside it) reports `dismissed`.
QuillmarshPopup {
    id: sheet

    property bool shown: false
    property string systemImage
    property string title
    property string message
    property string closeTitle

    signal dismissed()

    closePolicy: Popup.CloseOnPressOutside
    background: Rectangle {
        radius: 18
        color: QuillmarshPalette.surface
        border.width: 0.75
        border.color: QuillmarshPalette.hairline
    }

    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()
    onClosed: if (shown) dismissed()

    contentItem: QuillmarshSheetScaffold {
        sheetWidth: 440
        header: QuillmarshSheetHeader {
            systemImage: sheet.systemImage
            title: sheet.title
        }
        content: Text {
            objectName: "sheetMessage"
            text: sheet.message
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: QuillmarshPalette.inkSecondary
        }
        footer: RowLayout {
            Item { Layout.fillWidth: true }
            LiquidGhostButtonStyle {
                objectName: "sheetCloseButton"
                text: sheet.closeTitle
                role: ButtonRole.Cancel
                onClicked: sheet.dismissed()
            }
        }
    }
}
