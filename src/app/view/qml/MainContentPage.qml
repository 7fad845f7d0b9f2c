// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.App
import Quillmarsh.Ui

// The main window's content.
Item {
    id: page

    Accessible.role: Accessible.Pane
    Accessible.name: "Quillmarsh"

    WindowChromeKiller {
        registersMainWindow: true
    }

    Rectangle {
        anchors.fill: parent
        color: QuillmarshPalette.canvas
    }

    LiquidGlassAppBackground {
        anchors.fill: parent
    }

    Lockup {
        x: 28
        y: 24
    }
}
