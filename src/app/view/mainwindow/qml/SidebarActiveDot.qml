// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui

// The green dot of a row whose section runs work. It pulses from full opacity
// to 0.35 and back (0.8 s each way) from the moment it is shown, unless reduce
// motion is on. Turning reduce motion on stops the pulse at full opacity;
// turning it off again leaves the dot steady until it is shown anew.
Rectangle {
    id: dot

    // What assistive technology reads: the looked-up "Active".
    property string label

    implicitWidth: 6
    implicitHeight: 6
    radius: 3
    color: QuillmarshPalette.success
    Accessible.role: Accessible.Indicator
    Accessible.name: label

    SequentialAnimation on opacity {
        id: pulse
        objectName: "pulse"
        running: false
        loops: Animation.Infinite
        NumberAnimation { from: 1.0; to: 0.35; duration: 800; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 0.35; to: 1.0; duration: 800; easing.type: Easing.InOutQuad }
    }

    Component.onCompleted: {
        if (!Appearance.reduceMotion)
            pulse.start()
    }

    Connections {
        target: Appearance
        function onReduceMotionChanged() {
            if (Appearance.reduceMotion) {
                pulse.stop()
                dot.opacity = 1.0
            }
        }
    }
}
