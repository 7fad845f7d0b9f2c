// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui

// The fixed "SRT" badge of the subtitles pane, on an accent tile.
Rectangle {
    id: badge

    property real side: 30

    implicitWidth: side
    implicitHeight: side
    radius: 9
    color: Qt.alpha(QuillmarshPalette.accent, 0.13)

    Text {
        anchors.centerIn: parent
        text: "SRT"
        font.pixelSize: 9
        font.weight: 900
        color: QuillmarshPalette.accent
    }
}
