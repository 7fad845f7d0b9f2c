// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui

// A determinate capsule bar in a tone's colour over a faint track of the same
// colour; `fraction` is clamped to 0…1.
Item {
    id: bar

    required property int tone
    property real fraction: 0

    implicitHeight: 4

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: QuillmarshPalette.toneColors[bar.tone]
        opacity: 0.18
    }
    Rectangle {
        objectName: "fill"
        width: parent.width * Math.max(0, Math.min(1, bar.fraction))
        height: parent.height
        radius: height / 2
        color: QuillmarshPalette.toneColors[bar.tone]
    }
}
