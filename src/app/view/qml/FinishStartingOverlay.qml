// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.App
import Quillmarsh.Ui

// Over the main window while the runtime activation is degraded: the local
// services have to finish starting before the window can be used.
Item {
    id: overlay

    required property RootViewModel rootModel

    Accessible.role: Accessible.Dialog
    Accessible.name: qsTr("Quillmarsh needs to finish starting")

    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: 0.34
    }

    // The window underneath takes no clicks while this layer is up.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: function(wheel) { wheel.accepted = true }
    }

    Rectangle {
        id: card
        anchors.centerIn: parent
        width: 430
        height: column.implicitHeight + 40
        radius: 22
        color: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.06)

        Column {
            id: column
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 12

            Row {
                spacing: 8
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    systemName: "arrow.clockwise.circle"
                    size: 18
                    color: QuillmarshPalette.ink
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Quillmarsh needs to finish starting")
                    font.pixelSize: 18
                    font.bold: true
                    color: QuillmarshPalette.ink
                }
            }

            Text {
                width: parent.width
                wrapMode: Text.WordWrap
                text: qsTr("Your setup is safe. Finish starting the local services before continuing.")
                font.pixelSize: 13
                color: QuillmarshPalette.inkSecondary
            }

            LiquidGoldButtonStyle {
                text: qsTr("Continue starting")
                onClicked: overlay.rootModel.continueStarting()
            }
        }
    }

    // Return is the default action of this layer.
    Shortcut {
        enabled: overlay.visible
        sequences: ["Return", "Enter"]
        onActivated: overlay.rootModel.continueStarting()
    }
}
