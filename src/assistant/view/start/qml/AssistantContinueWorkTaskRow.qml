// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Ui

// A piece of running work in the "Continue work" strip: the title, the
// percentage when known and a "Cancel" button when it can be stopped; the
// progress line; the status line; and, after a refused stop, the reason.
Item {
    id: row

    property string title
    property string subtitle
    property bool hasFraction: false
    property real fraction: 0
    property string percent
    property bool cancellable: false
    property string cancelHelp
    property string refusal

    signal cancelClicked()

    implicitHeight: plate.implicitHeight + 8

    Rectangle {
        id: plate
        y: 4
        width: row.width
        implicitHeight: body.implicitHeight + 18
        radius: 10
        color: Qt.rgba(QuillmarshPalette.ink.r, QuillmarshPalette.ink.g, QuillmarshPalette.ink.b, 0.03)

        Column {
            id: body
            x: 9
            y: 9
            width: plate.width - 18
            spacing: 5

            RowLayout {
                width: parent.width
                spacing: 8
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: row.title
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: QuillmarshPalette.ink
                }
                Text {
                    visible: row.hasFraction && row.percent !== ""
                    text: row.percent
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: QuillmarshPalette.accent
                }
                QuillmarshCompactGhostButtonStyle {
                    objectName: "cancelTask"
                    visible: row.cancellable
                    text: qsTr("Cancel")
                    ToolTip.text: row.cancelHelp
                    ToolTip.visible: hovered
                    onClicked: row.cancelClicked()
                }
            }
            GoldProgressBar {
                visible: !row.hasFraction
                width: parent.width
                height: 2
            }
            Rectangle {
                visible: row.hasFraction
                width: parent.width
                height: 3
                radius: 1.5
                color: QuillmarshPalette.hairline
                Rectangle {
                    width: parent.width * Math.max(0, Math.min(1, isFinite(row.fraction) ? row.fraction : 0))
                    height: parent.height
                    radius: parent.radius
                    color: QuillmarshPalette.accent
                }
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                // A refused stop's reason stands in its place.
                visible: row.refusal === ""
                text: row.subtitle
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 10
                color: QuillmarshPalette.inkTertiary
            }
            Text {
                textFormat: Text.PlainText
                objectName: "cancelRefusal"
                width: parent.width
                visible: row.refusal !== ""
                text: row.refusal
                wrapMode: Text.WordWrap
                font.pixelSize: 10
                color: QuillmarshPalette.danger
            }
        }
    }
}
