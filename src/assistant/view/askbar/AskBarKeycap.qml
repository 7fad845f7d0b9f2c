// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui

// A small key cap naming a shortcut key, as it stands.
Rectangle {
    property string label

    implicitWidth: Math.max(14, keyText.implicitWidth + 8)
    implicitHeight: keyText.implicitHeight + 2
    radius: 3
    color: QuillmarshPalette.surfaceRaised
    border.width: 0.75
    border.color: QuillmarshPalette.hairline
    Text {
        id: keyText
        anchors.centerIn: parent
        text: parent.label
        color: QuillmarshPalette.ink
        opacity: 0.85
        font.pixelSize: 9
        font.weight: Font.DemiBold
        font.family: "monospace"
    }
}
