// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Quillmarsh.App
import Quillmarsh.Ui

// Shown while the installed components are checked from local files.
Item {
    id: screen

    required property RootViewModel rootModel

    Accessible.role: Accessible.Pane
    Accessible.name: qsTr("Checking your installed components…")

    WindowChromeKiller {
        registersMainWindow: true
    }

    Rectangle {
        anchors.fill: parent
        color: QuillmarshPalette.canvas
    }

    LiquidGlassAppBackground {
        anchors.fill: parent
    }

    Rectangle {
        id: card
        anchors.centerIn: parent
        width: 460
        height: column.implicitHeight + 48
        radius: 24
        color: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.045)

        Column {
            id: column
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 16

            Lockup {}

            Row {
                spacing: 10
                BusyIndicator {
                    running: screen.visible
                    width: 22
                    height: 22
                    palette.dark: QuillmarshPalette.ink
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Checking your installed components…")
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    color: QuillmarshPalette.ink
                }
            }

            Text {
                width: parent.width
                wrapMode: Text.WordWrap
                text: qsTr("Your settings are preserved. This check uses local files and does not download anything.")
                font.pixelSize: 13
                color: QuillmarshPalette.inkSecondary
            }
        }
    }
}
