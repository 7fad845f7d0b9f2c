// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui

// The frame of the input and output panes: a header band with the title and
// the content below it, on the content surface.
QuillmarshContentSurfaceModifier {
    id: pane

    property string title
    default property alias content: body.data

    cornerRadius: 14
    implicitHeight: 140

    Rectangle {
        id: band
        width: parent.width
        height: heading.implicitHeight + 18
        radius: 14
        color: QuillmarshPalette.surfaceRaised
        Text {
            id: heading
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 24
            elide: Text.ElideRight
            text: pane.title
            font.pixelSize: 11
            font.weight: Font.Medium
            color: QuillmarshPalette.inkSecondary
        }
    }
    Item {
        id: body
        anchors.top: band.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
    }
}
