// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Translation

// Tells the workspace where `target` sits in the window while it is visible,
// once a second, so that a script driving the real window finds it after
// any layout change; only placements that moved are written.
Timer {
    required property Item target
    required property string part
    required property TranslateViewModel sink

    interval: 1000
    repeat: true
    running: target.visible
    onTriggered: {
        if (target.width > 0 && target.height > 0)
            sink.notePlacement(part, target.mapToItem(null, 0, 0, target.width, target.height))
    }
}
