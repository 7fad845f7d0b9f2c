// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui

// Makes a small status mark pulse while something runs: put it inside the
// mark (or set `target`) and bind `active`. The mark fades from full opacity
// to 0.35 and back, 0.8 s each way, eased in and out, for as long as `active`
// holds. Under reduce motion it stays at full opacity; reduce motion turned
// on while the mark is shown stops the pulse, and turning it off again
// leaves the mark steady until it is shown anew. The modifier owns the
// target's opacity.
Item {
    id: blink

    property Item target: parent
    property bool active: false
    // Set when reduce motion was on as the mark appeared or turned on while
    // it was shown; a mark shown anew starts without it.
    property bool held: false
    readonly property bool pulsing: active && !held && !Appearance.reduceMotion
    // Whether the pulse animates now.
    readonly property bool running: pulse.running

    visible: false
    Component.onCompleted: held = Appearance.reduceMotion

    Connections {
        target: Appearance
        function onReduceMotionChanged() {
            if (Appearance.reduceMotion)
                blink.held = true
        }
    }

    SequentialAnimation {
        id: pulse
        running: blink.pulsing && blink.target !== null
        loops: Animation.Infinite
        NumberAnimation { target: blink.target; property: "opacity"; to: 0.35; duration: 800; easing.type: Easing.InOutQuad }
        NumberAnimation { target: blink.target; property: "opacity"; to: 1.0; duration: 800; easing.type: Easing.InOutQuad }
        onRunningChanged: {
            if (!running && blink.target)
                blink.target.opacity = 1.0
        }
    }
}
