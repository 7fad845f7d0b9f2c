// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick

// Tells `sink` (a view model with notePlacement) where `target` sits in the
// window while it is visible, once a second (the first time a second after
// it shows, when its layout has settled), so that a script driving the real
// window finds it after any layout change; the view model writes only the
// placements that moved.
Timer {
    id: note

    required property Item target
    required property string part
    required property QtObject sink

    interval: 1000
    repeat: true
    running: target.visible
    onTriggered: {
        if (target.width > 0 && target.height > 0)
            sink.notePlacement(part, target.mapToItem(null, 0, 0, target.width, target.height))
    }
}
