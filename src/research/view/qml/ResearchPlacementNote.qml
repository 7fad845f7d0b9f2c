// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Research

// Tells the workspace where `target` sits in the window while it is visible,
// once a second after its layout settled, so that a script driving the real
// window finds it; only a placement that moved is told again.
Timer {
    id: note

    required property Item target
    required property string part
    required property ResearchWorkspaceViewModel viewModel
    property rect last

    interval: 1000
    repeat: true
    running: target.visible
    onTriggered: {
        if (target.width <= 0 || target.height <= 0)
            return;
        const placed = target.mapToItem(null, 0, 0, target.width, target.height);
        if (placed === last)
            return;
        last = placed;
        viewModel.reportPlacement(part, placed.x, placed.y, placed.width, placed.height);
    }
}
