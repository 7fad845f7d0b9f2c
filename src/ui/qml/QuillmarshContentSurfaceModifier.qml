// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Quillmarsh.Ui

// The neutral opaque panel for cards, rows and grouped content: surface fill,
// a 0.75-point hairline border inside the edge, content clipped to the panel.
// A corner radius beyond half the height (999) gives a pill. Callers pad their
// content before the surface.
T.Pane {
    id: control

    property real cornerRadius: 0

    padding: 0
    clip: true
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, contentHeight + topPadding + bottomPadding)

    background: Rectangle {
        objectName: "surfaceFill"
        radius: control.cornerRadius
        color: QuillmarshPalette.surface
    }

    readonly property Item edge: Rectangle {
        objectName: "surfaceBorder"
        parent: control
        z: 1
        anchors.fill: parent
        radius: control.cornerRadius
        color: "transparent"
        border.width: 0.75
        border.color: QuillmarshPalette.hairline
    }
}
