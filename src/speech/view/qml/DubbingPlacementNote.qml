// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick

// Tells `sink` (the dubbing sheet's view model) where `target` sits in the
// window while it is visible, once a second, so that a script driving the
// real window finds it after any layout change; the view model writes only
// the placements that moved. Nothing without a sink.
Timer {
    required property Item target
    required property string part
    property QtObject sink: null

    interval: 1000
    repeat: true
    running: sink !== null && target.visible
    onTriggered: {
        if (target.width > 0 && target.height > 0)
            sink.notePlacement(part, target.mapToItem(null, 0, 0, target.width, target.height))
    }
}
