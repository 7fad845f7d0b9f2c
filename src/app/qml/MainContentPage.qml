import QtQuick
import Quillmarsh.AppShell
import Quillmarsh.Ui

// The main window's content.
Item {
    id: page

    property var t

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
