// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Quillmarsh.Ui

// A neutral panel washed and outlined in a tone colour, for banners, notices
// and state panels: surface fill, the tone at 0.055 above it, a 0.75-point
// border of the tone at 0.24 inside the edge, content clipped to the panel.
T.Pane {
    id: control

    property int tone: QuillmarshStatusTone.Information
    property real cornerRadius: 0
    readonly property color toneColor: QuillmarshPalette.toneColors[tone]

    padding: 0
    clip: true
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, contentHeight + topPadding + bottomPadding)

    background: Rectangle {
        objectName: "surfaceFill"
        radius: control.cornerRadius
        color: QuillmarshPalette.surface

        Rectangle {
            objectName: "toneWash"
            anchors.fill: parent
            radius: control.cornerRadius
            color: Qt.rgba(control.toneColor.r, control.toneColor.g, control.toneColor.b, 0.055)
        }
    }

    readonly property Item edge: Rectangle {
        objectName: "surfaceBorder"
        parent: control
        z: 1
        anchors.fill: parent
        radius: control.cornerRadius
        color: "transparent"
        border.width: 0.75
        border.color: Qt.rgba(control.toneColor.r, control.toneColor.g, control.toneColor.b, 0.24)
    }
}
