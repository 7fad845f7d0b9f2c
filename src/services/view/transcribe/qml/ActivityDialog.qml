// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui

// A modal question or alert of the activity center, drawn in the palette: a
// title, a message and the caller's row of buttons as the footer, centred in
// its parent. Escape presses the footer's cancel-role button, Return its
// default-action button.
QuillmarshDialog {
    id: dialog

    property string message

    x: (parent ? parent.width - width : 0) / 2
    y: (parent ? parent.height - height : 0) / 2
    width: Math.min(440, parent ? parent.width - 48 : 440)
    padding: 20
    topPadding: 8

    background: Rectangle {
        radius: 16
        color: QuillmarshPalette.surface
        border.width: 1
        border.color: QuillmarshPalette.hairline
    }
    header: Text {
        text: dialog.title
        topPadding: 20
        leftPadding: 20
        rightPadding: 20
        wrapMode: Text.WordWrap
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: QuillmarshPalette.ink
    }
    contentItem: Text {
        objectName: "dialogMessage"
        text: dialog.message
        wrapMode: Text.WordWrap
        font.pixelSize: 12
        color: QuillmarshPalette.inkSecondary
    }
}
