// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui

// The Quillmarsh lockup, 190 × 48: the mark and the name. Callers that show
// it smaller scale it as a whole, so the mark and the name keep their
// proportions. `accessibleName` is the label assistive technology reads.
Item {
    id: lockup

    property string accessibleName: "Quillmarsh"

    width: 190
    height: 48
    Accessible.role: Accessible.Graphic
    Accessible.name: accessibleName

    Rectangle {
        id: mark
        width: 40
        height: 40
        radius: 11
        anchors.verticalCenter: parent.verticalCenter
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.lighter(QuillmarshPalette.gold, 1.15) }
            GradientStop { position: 1.0; color: Qt.darker(QuillmarshPalette.gold, 1.25) }
        }
        SymbolImage {
            anchors.centerIn: parent
            systemName: "waveform"
            size: 22
            color: QuillmarshPalette.midnight
        }
    }

    Text {
        anchors.left: mark.right
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: "Quillmarsh"
        font.pixelSize: 26
        font.weight: Font.DemiBold
        color: QuillmarshPalette.ink
        Accessible.ignored: true
    }
}
