// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui

// The capsule bar the activity cards share: a faint track over the whole space
// the caller gives it and a fill in the tone's colour from the leading edge,
// as wide as the fraction of the track. A fraction of 0 or less, or one that
// is not a number, shows no fill; more than 1 fills the bar.
Item {
    id: bar

    property int tone: QuillmarshStatusTone.Information
    property real fraction: 0
    readonly property real shownFraction: isNaN(fraction) || fraction <= 0 ? 0 : Math.min(fraction, 1)

    implicitWidth: 160
    implicitHeight: 6

    Rectangle {
        objectName: "progressTrack"
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(QuillmarshPalette.ink.r, QuillmarshPalette.ink.g, QuillmarshPalette.ink.b, 0.08)
    }
    Rectangle {
        objectName: "progressFill"
        height: bar.height
        width: bar.width * bar.shownFraction
        visible: bar.shownFraction > 0
        radius: height / 2
        color: QuillmarshPalette.toneColors[bar.tone]
        Behavior on width {
            enabled: !Appearance.reduceMotion
            NumberAnimation { duration: 250; easing.type: Easing.OutCubic }
        }
    }
}
